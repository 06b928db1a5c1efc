// The normalised amplitude and the palette colours at their stated points, and the colour table
// that recolour uses against the per-point formula for every byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "veltrona/scope/palette.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace veltrona::scope {

void PrintTo(const Rgba& c, std::ostream* os) {
  *os << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ", " << int{c.a} << ")";
}

namespace {

TEST(AmplitudeLevel, SubtractsTheThresholdScalesAndClamps) {
  struct Case {
    std::uint8_t value;
    float offset;
    float gain;
    float level;
  };
  const Case cases[] = {
      {25, 25.0f, 1.0f, 0.0f},         // at the threshold
      {0, 25.0f, 1.0f, 0.0f},          // below it: clamped up
      {160, 25.0f, 1.0f, 0.84375f},    // the radio's full scale
      {185, 25.0f, 1.0f, 1.0f},        // exactly full
      {255, 25.0f, 1.0f, 1.0f},        // clamped down
      {57, 25.0f, 1.0f, 0.2f},         // the first palette boundary
      {90, -5.0f, 0.75f, 0.4453125f},  // negative threshold, reduced contrast
      {100, 10.0f, 2.5f, 1.0f},        // contrast pushes past full scale
      {100, 25.0f, 0.0f, 0.0f},        // no contrast at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "value " << int{c.value} << " offset " << c.offset << " gain " << c.gain);
    EXPECT_EQ(amplitude_level(c.value, c.offset, c.gain), c.level);
  }
}

// Expected colours were worked out independently in 32-bit arithmetic. Several of them differ
// by one when the same formula is evaluated in double precision, or with 10/3 instead of 3.33;
// those rows name the value the faulty evaluation would give.
TEST(PaletteColour, MatchesTheStatedPoints) {
  struct Case {
    std::uint8_t palette;
    float offset;
    float gain;
    std::uint8_t value;
    Rgba colour;
  };
  const Case cases[] = {
      // A byte at the threshold: black, except the ice palette's blue floor.
      {0, 25.0f, 1.0f, 25, {0, 0, 0, 255}},
      {1, 25.0f, 1.0f, 25, {0, 0, 50, 255}},
      {2, 25.0f, 1.0f, 25, {0, 0, 0, 255}},
      {3, 25.0f, 1.0f, 25, {0, 0, 0, 255}},
      // Full scale: (1 - 0.8) * 5 rounds just below 1 in single precision.
      {0, 25.0f, 1.0f, 185, {255, 0, 0, 255}},
      {1, 25.0f, 1.0f, 185, {180, 240, 255, 255}},
      {2, 25.0f, 1.0f, 185, {255, 254, 179, 255}},
      {3, 25.0f, 1.0f, 255, {255, 255, 255, 255}},
      // m = 0.8 and m = 0.5 exactly (128 and 80 above the threshold).
      {0, 25.0f, 1.0f, 153, {255, 255, 0, 255}},  // double precision: green 254
      {2, 25.0f, 1.0f, 153, {255, 120, 0, 255}},
      {0, 25.0f, 1.0f, 105, {0, 200, 164, 255}},
      // m = 0.2 exactly belongs to the second segment of palette 0.
      {0, 25.0f, 1.0f, 57, {0, 0, 64, 255}},
      {0, 25.0f, 1.0f, 56, {0, 0, 62, 255}},
      // Inside each segment.
      {0, 25.0f, 1.0f, 32, {0, 0, 14, 255}},       // double precision: blue 13
      {0, 25.0f, 1.0f, 69, {0, 49, 88, 255}},      // 10/3: (0, 50, 89)
      {0, 25.0f, 1.0f, 100, {0, 178, 153, 255}},   // 10/3: green 179
      {0, 25.0f, 1.0f, 134, {153, 233, 65, 255}},  // 10/3: (154, 233, 64)
      {0, 25.0f, 1.0f, 160, {255, 199, 0, 255}},
      {1, 25.0f, 1.0f, 67, {12, 62, 103, 255}},    // double precision: green 63
      {1, 25.0f, 1.0f, 107, {47, 123, 155, 255}},  // double precision: green 122
      {2, 25.0f, 1.0f, 60, {43, 0, 76, 255}},
      {2, 25.0f, 1.0f, 121, {167, 60, 90, 255}},   // double precision: (167, 59, 91)
      {2, 25.0f, 1.0f, 161, {255, 153, 45, 255}},  // double precision: blue 44
      {2, 30.0f, 1.7f, 62, {68, 0, 119, 255}},     // double precision: (67, 0, 118)
      {2, -5.0f, 0.75f, 90, {99, 13, 129, 255}},
      // Palette 3 and anything above it are grey.
      {3, 25.0f, 1.0f, 100, {119, 119, 119, 255}},
      {7, 25.0f, 1.0f, 100, {119, 119, 119, 255}},
      {255, 25.0f, 1.0f, 100, {119, 119, 119, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "palette " << int{c.palette} << " offset " << c.offset
                                      << " gain " << c.gain << " value " << int{c.value});
    EXPECT_EQ(palette_colour(c.palette, amplitude_level(c.value, c.offset, c.gain)), c.colour);
  }
}

// recolour maps bytes through a cached table; it must agree with the per-point formula for
// every byte, and must be rebuilt whenever the palette, threshold or contrast changes.
TEST(ColourTable, RecolourGivesThePerPointColourOfEveryByte) {
  struct Setting {
    std::uint8_t palette;
    float offset;
    float gain;
  };
  const Setting settings[] = {
      {0, 25.0f, 1.0f},  {1, 25.0f, 1.0f}, {2, 25.0f, 1.0f},  {3, 25.0f, 1.0f}, {7, 25.0f, 1.0f},
      {0, 0.0f, 1.0f},   {0, 10.0f, 2.5f}, {1, -5.0f, 0.75f}, {2, 30.0f, 1.7f}, {2, 30.0f, 1.75f},
      {0, 200.0f, 0.1f}, {1, 0.0f, 0.5f},  {3, 12.5f, 3.0f},  {0, 25.0f, 1.0f},
  };
  std::vector<std::uint8_t> every_byte(256);
  for (std::size_t i = 0; i < every_byte.size(); ++i)
    every_byte[i] = static_cast<std::uint8_t>(i);

  ScopeState scope;
  scope.scope_waterfall_height = 2;
  size_from_settings(scope);
  push_sweep(scope, every_byte);
  ASSERT_EQ(scope.scope_waterfall_width, 256u);

  for (const Setting& s : settings) {
    SCOPED_TRACE(::testing::Message()
                 << "palette " << int{s.palette} << " offset " << s.offset << " gain " << s.gain);
    scope.scope_waterfall_palette = s.palette;
    scope.scope_waterfall_offset = s.offset;
    scope.scope_waterfall_gain = s.gain;
    recolour(scope);
    const std::vector<Rgba> image = shown_image(scope);
    for (std::size_t byte = 0; byte < 256; ++byte) {
      const Rgba expected = palette_colour(
          s.palette, amplitude_level(static_cast<std::uint8_t>(byte), s.offset, s.gain));
      ASSERT_EQ(image[byte], expected) << "byte " << byte;
      ASSERT_EQ(image[256 + byte], kOpaqueBlack) << "row without history, byte " << byte;
    }
  }
}

}  // namespace
}  // namespace veltrona::scope
