// The VFO card's typed frequency: each form an operator types, the Hz it means, and the texts
// that must tune nothing (unreadable, finer than a hertz, outside 30 kHz..74.8 MHz).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "veltrona/app/frequency_entry.hpp"

namespace veltrona::testing {
namespace {

TEST(FrequencyEntry, AcceptedFormsGiveTheirHz) {
  struct Case {
    const char* typed;
    std::uint64_t hz;
  };
  const Case cases[] = {
      // MHz with a point or a comma.
      {"7.074", 7'074'000},
      {"7,074", 7'074'000},
      {"7.074123", 7'074'123},
      {"74.8", 74'800'000},
      {"0.03", 30'000},
      {"  14.2  ", 14'200'000},
      // Digits alone: MHz below 75, kHz up to 74 800, Hz above.
      {"14", 14'000'000},
      {"74", 74'000'000},
      {"75", 75'000},
      {"7074", 7'074'000},
      {"50100", 50'100'000},
      {"74800", 74'800'000},
      {"74801", 74'801},
      {"14074000", 14'074'000},
      // Grouped by three as the readout shows them, with points or spaces.
      {"14.074.000", 14'074'000},
      {"07.100.000", 7'100'000},
      {"14 074 000", 14'074'000},
      {"7 074", 7'074'000},
      // A unit, with its own decimal mark.
      {"7074,5 k", 7'074'500},
      {"7074.5k", 7'074'500},
      {"7074,5 kHz", 7'074'500},
      {"30 KHZ", 30'000},
      {"1.8 M", 1'800'000},
      {"3,5MHz", 3'500'000},
      {"7074000 Hz", 7'074'000},
  };
  for (const Case& c : cases) {
    const auto hz = app::parse_frequency_entry(c.typed);
    ASSERT_TRUE(hz.ok()) << '"' << c.typed << "\": " << hz.error();
    EXPECT_EQ(*hz, c.hz) << '"' << c.typed << '"';
  }
}

TEST(FrequencyEntry, RefusalsSayWhyInFrench) {
  struct Case {
    const char* typed;
    const char* reason;  // a word the message must hold
  };
  const Case cases[] = {
      {"", "Tapez"},
      {"   ", "Tapez"},
      {"abc", "illisible"},
      {"-7", "illisible"},
      {"7.074.5", "illisible"},  // a group of one digit after the first
      {"7.07.4", "illisible"},
      {"7,074,000", "illisible"},
      {"14 074,5", "illisible"},
      {"7074 x", "illisible"},
      {"7.074 k.", "illisible"},
      {"7.0741234", "hertz"},
      {"1.5 Hz", "hertz"},
      // Outside what the radio tunes: a comma without a unit counts MHz.
      {"7074,5", "plage"},
      {"74.800001", "plage"},
      {"29.999 k", "plage"},
      {"0.029999", "plage"},
      {"80000000", "plage"},
      {"0", "plage"},
      {"75 M", "plage"},
  };
  for (const Case& c : cases) {
    const auto hz = app::parse_frequency_entry(c.typed);
    ASSERT_FALSE(hz.ok()) << '"' << c.typed << "\" read as " << *hz;
    EXPECT_NE(hz.error().find(c.reason), std::string::npos)
        << '"' << c.typed << "\": " << hz.error();
  }
}

TEST(FrequencyEntry, OutOfRangeNamesTheRadiosLimits) {
  const auto hz = app::parse_frequency_entry("80 M");
  ASSERT_FALSE(hz.ok());
  EXPECT_NE(hz.error().find("30 kHz"), std::string::npos) << hz.error();
  EXPECT_NE(hz.error().find("74,8 MHz"), std::string::npos) << hz.error();
}

}  // namespace
}  // namespace veltrona::testing
