// Where a click on the waterfall tunes to, for a picture centred on the operating frequency and
// `span` Hz wide: whole kHz, halves away from zero, a single-precision offset, saturation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "veltrona/scope/click_to_tune.hpp"

namespace veltrona::scope {
namespace {

TEST(ClickToTune, TargetsTable) {
  constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    const char* what;
    std::uint64_t frequency;
    std::uint32_t span;
    float fraction;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"three quarters of +-25 kHz", 14'074'000, 50'000, 0.75f, 14'087'000},
      {"a quarter: 14 061 500 rounds away from zero", 14'074'000, 50'000, 0.25f, 14'062'000},
      {"the centre keeps a whole kHz", 14'074'000, 50'000, 0.5f, 14'074'000},
      {"the centre moves a frequency off the kHz to the nearest one", 7'100'400, 50'000, 0.5f,
       7'100'000},
      {"... and a half kHz up", 7'100'500, 50'000, 0.5f, 7'101'000},
      {"left edge", 14'074'000, 50'000, 0.0f, 14'049'000},
      {"right edge", 14'074'000, 50'000, 1.0f, 14'099'000},
      {"+-2.5 kHz", 3'650'000, 5'000, 0.9f, 3'652'000},
      {"far left of 1 MHz at 30 kHz is below zero: 0", 30'000, 1'000'000, 0.0f, 0},
      {"exactly zero", 500'000, 1'000'000, 0.0f, 0},
      {"a fraction beyond the image on the left", 10'000'000, 1'000'000, -1000.0f, 0},
      {"an undefined fraction", 14'074'000, 50'000, std::nanf(""), 0},
      {"an infinite fraction saturates", 14'074'000, 50'000, std::numeric_limits<float>::infinity(),
       kMax},
      {"the largest span at the largest fraction stays in range", 74'800'000,
       std::numeric_limits<std::uint32_t>::max(), 1.0f, 2'222'284'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(waterfall_click_target(c.frequency, c.span, c.fraction), c.expected);
  }
}

TEST(ClickToTune, OffsetIsWorkedOutInSinglePrecision) {
  // Clicks whose target lies within a rounding error of a half kHz: the single-precision offset
  // and a double-precision one land on different sides of it.
  struct Case {
    std::uint64_t frequency;
    float fraction;
    std::uint64_t single;  // what the click tunes to
    std::uint64_t in_double;
  };
  const Case cases[] = {
      // 50 000 x (0.01f - 0.5) is -24 500 exactly in single precision, -24 500.000 011 in double.
      {14'000'000, 0.01f, 13'976'000, 13'975'000},
      // -15 000.000 98 in single precision, -14 999.999 85 in double.
      {14'000'500, 0.2f, 13'985'000, 13'986'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    EXPECT_EQ(waterfall_click_target(c.frequency, 50'000, c.fraction), c.single);
    const double double_offset = 50'000.0 * (static_cast<double>(c.fraction) - 0.5);
    EXPECT_EQ(std::round((double_offset + static_cast<double>(c.frequency)) / 1000.0) * 1000.0,
              static_cast<double>(c.in_double))
        << "the case tells the two precisions apart";
  }
}

// With the radio's own edges (centre ± span, or the fixed mode's edges): the frequency under
// the pointer, to the nearest 10 Hz, the pointer held to the picture.
TEST(ClickToTune, OnTheRadiosGeometryLandsUnderThePointer) {
  struct Case {
    const char* what;
    std::uint64_t lowest, highest;
    float fraction;
    std::uint64_t expected;
  };
  const Case cases[] = {
      {"centre 14.074 MHz +-5 kHz, a quarter in", 14'069'000, 14'079'000, 0.25f, 14'071'500},
      {"centre 14.074 MHz +-25 kHz, 0.8 in", 14'049'000, 14'099'000, 0.8f, 14'089'000},
      {"fixed 7.000..7.300 MHz, a third in", 7'000'000, 7'300'000, 1.0f / 3.0f, 7'100'000},
      {"to the nearest 10 Hz", 7'000'000, 7'000'100, 0.123f, 7'000'010},
      {"left of the picture", 7'000'000, 7'300'000, -0.5f, 7'000'000},
      {"right of the picture", 7'000'000, 7'300'000, 2.0f, 7'300'000},
      {"an undefined fraction: the left edge", 7'000'000, 7'300'000, std::nanf(""), 7'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(scope_click_target(c.lowest, c.highest, c.fraction), c.expected);
  }
}

}  // namespace
}  // namespace veltrona::scope
