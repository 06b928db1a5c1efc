// Colours of the waterfall: the normalised amplitude of one scope byte, the four palettes, and
// the 256-entry table that maps every possible byte to its colour for one palette setting.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace veltrona::scope {

// One pixel as the texture upload expects it: four bytes, red first.
struct Rgba {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};
static_assert(sizeof(Rgba) == 4, "pixels are handed to the texture upload as packed RGBA bytes");

inline constexpr Rgba kOpaqueBlack{0, 0, 0, 255};

// Palettes 0 to 3; a stored number beyond is not believed.
inline constexpr std::uint8_t kPaletteCount = 4;

// ((value - offset) * gain) / 160 in single precision, clamped to 0..1 (lower bound first).
// A NaN offset or gain stays NaN here; palette_colour still gives a defined colour for it.
float amplitude_level(std::uint8_t value, float offset, float gain);

// The colour of one normalised amplitude under palette 0, 1, 2, or grey for 3 and above.
Rgba palette_colour(std::uint8_t palette, float level);

// The name shown for a palette in the scope window; 3 and above are all grey.
std::string_view palette_label(std::uint8_t palette);

// Indexed by the scope byte: palette_colour(palette, amplitude_level(byte, offset, gain)).
using ColourTable = std::array<Rgba, 256>;
ColourTable build_colour_table(std::uint8_t palette, float offset, float gain);

}  // namespace veltrona::scope
