// The frequency scale's marks: round kHz steps chosen for the room, placed between the edges.
#include "veltrona/scope/frequency_scale.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace veltrona::testing {
namespace {

using scope::scale_marks;

// Keeps each mark's frequency, in order, so the table below compares frequencies only; where the
// marks stand is checked in the next test.
std::vector<std::uint64_t> hz_of(const std::vector<scope::ScaleMark>& marks) {
  std::vector<std::uint64_t> out;
  for (const scope::ScaleMark& mark : marks)
    out.push_back(mark.hz);
  return out;
}

TEST(FrequencyScale, MarksTheRoundStepsThatFitBetweenTheEdges) {
  struct Case {
    const char* what;
    std::uint64_t lowest, highest;
    std::size_t most;
    std::vector<std::uint64_t> marks;
  };
  // `most` caps the count. Across 14 069 000..14 079 000, 1 kHz steps would give 11 marks, over 8,
  // so the 2 kHz step's 5 are expected. 14.000..14.350 MHz at 50 kHz gives exactly 8, both edges
  // included. No round kHz inside, reversed edges or a cap of 0 give no marks.
  const Case cases[] = {
      {"centre 14.074 MHz +-5 kHz: 1 kHz would be 11 marks",
       14'069'000,
       14'079'000,
       8,
       {14'070'000, 14'072'000, 14'074'000, 14'076'000, 14'078'000}},
      {"centre 7.0741 MHz +-2.5 kHz",
       7'071'600,
       7'076'600,
       8,
       {7'072'000, 7'073'000, 7'074'000, 7'075'000, 7'076'000}},
      {"fixed 14.000 to 14.350 MHz, edges included",
       14'000'000,
       14'350'000,
       8,
       {14'000'000, 14'050'000, 14'100'000, 14'150'000, 14'200'000, 14'250'000, 14'300'000,
        14'350'000}},
      {"centre 7.1 MHz +-500 kHz in a narrow window",
       6'600'000,
       7'600'000,
       6,
       {6'600'000, 6'800'000, 7'000'000, 7'200'000, 7'400'000, 7'600'000}},
      {"narrower than a kHz, no round kHz inside", 14'074'100, 14'074'900, 8, {}},
      {"edges the wrong way round", 14'079'000, 14'069'000, 8, {}},
      {"no room", 14'069'000, 14'079'000, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hz_of(scale_marks(c.lowest, c.highest, c.most)), c.marks) << c.what;
}

TEST(FrequencyScale, EachMarkStandsWhereItsFrequencyLiesAcrossThePicture) {
  const auto marks = scale_marks(14'069'000, 14'079'000, 8);
  // A fraction is (hz - lowest) / (highest - lowest). The last mark, 14 078 000, is 9 000 of 10
  // 000 Hz in, so it stands at 0.9.
  ASSERT_EQ(marks.size(), 5u);
  EXPECT_FLOAT_EQ(marks[0].fraction, 0.1f);  // 1 kHz of 10 from the left edge
  EXPECT_FLOAT_EQ(marks[2].fraction, 0.5f);  // the centre
  EXPECT_FLOAT_EQ(marks[4].fraction, 0.9f);
  // Labels are whole kHz written as plain digits, with no separators.
  EXPECT_EQ(scope::scale_label(14'074'000), "14074");
  EXPECT_EQ(scope::scale_label(7'000'000), "7000");
}

}  // namespace
}  // namespace veltrona::testing
