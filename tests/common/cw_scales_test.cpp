// The keyer speed and CW pitch levels as the radio shows them (0 = 6 WPM / 300 Hz, 255 =
// 48 WPM / 900 Hz, pitch in 5 Hz steps) and back.
#include <gtest/gtest.h>

#include "veltrona/cw_scales.hpp"

namespace veltrona::testing {
namespace {

TEST(CwScales, LevelsReadAsTheRadioShowsThem) {
  struct Case {
    std::uint8_t level;
    unsigned wpm;
    unsigned hz;
  };
  // 6 + level x 42 / 255 WPM; 300 + level x 600 / 255 Hz to the nearest 5.
  const Case cases[] = {
      {0, 6, 300},    {1, 6, 300},    {2, 6, 305},    {85, 20, 500},
      {127, 27, 600}, {128, 27, 600}, {254, 48, 900}, {255, 48, 900},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(keyer_speed_wpm(c.level), c.wpm) << int(c.level);
    EXPECT_EQ(cw_pitch_hz(c.level), c.hz) << int(c.level);
  }
}

TEST(CwScales, ValuesGoBackToTheNearestLevel) {
  EXPECT_EQ(keyer_speed_level(6), 0);
  EXPECT_EQ(keyer_speed_level(20), 85);
  EXPECT_EQ(keyer_speed_level(48), 255);
  EXPECT_EQ(cw_pitch_level(300), 0);
  EXPECT_EQ(cw_pitch_level(600), 128);  // 127.5 rounds up
  EXPECT_EQ(cw_pitch_level(900), 255);
  for (unsigned wpm = 6; wpm <= 48; ++wpm)
    EXPECT_EQ(keyer_speed_wpm(keyer_speed_level(wpm)), wpm);
  for (unsigned hz = 300; hz <= 900; hz += 5)
    EXPECT_EQ(cw_pitch_hz(cw_pitch_level(hz)), hz);
}

}  // namespace
}  // namespace veltrona::testing
