// The palette formulas, in 32-bit floating point throughout with the constants as written
// (3.33 rather than 10/3): the stored colours of the waterfall depend on that rounding.
#include "veltrona/scope/palette.hpp"

namespace veltrona::scope {

namespace {

// Clamp to 0..255, then truncate towards zero. NaN gives 0 rather than an undefined conversion.
std::uint8_t channel(float x) {
  if (!(x > 0.0f)) return 0;
  if (x >= 255.0f) return 255;
  return static_cast<std::uint8_t>(x);
}

// For levels in 0..1, every value the palettes pass here lies in 0..255, so the narrowing keeps
// it.
Rgba rgb(int r, int g, int b) {
  return Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
              static_cast<std::uint8_t>(b), 255};
}

Rgba rainbow(float m) {
  if (m < 0.2f) return rgb(0, 0, channel(m * 5.0f * 64.0f));
  if (m < 0.5f) {
    // At m = 0.35, t is about 0.4995, giving green channel(99.9) = 99 and blue 64 + 49 = 113. At
    // the band's top, 3.33 makes t just under 1.
    const float t = (m - 0.2f) * 3.33f;
    return rgb(0, channel(200.0f * t), 64 + channel(100.0f * t));
  }
  if (m < 0.8f) {
    const float t = (m - 0.5f) * 3.33f;
    return rgb(channel(255.0f * t), 200 + channel(55.0f * t), channel(164.0f - 164.0f * t));
  }
  // From 0.8 the green falls from 255 to 0 at m = 1 while red stays full.
  return rgb(255, channel(255.0f - 5.0f * (m - 0.8f) * 255.0f), 0);
}

Rgba ice(float m) {
  // Red grows with the square of the level: m = 0.5 gives red 45, green 120, blue 152.
  return rgb(channel(180.0f * (m * m)), channel(240.0f * m), channel(50.0f + 205.0f * m));
}

Rgba magma(float m) {
  if (m < 0.4f) {
    const float t = m * 2.5f;
    return rgb(channel(80.0f * t), 0, channel(140.0f * t));
  }
  if (m < 0.8f) {
    const float t = (m - 0.4f) * 2.5f;
    return rgb(80 + channel(175.0f * t), channel(120.0f * t), 140 - channel(100.0f * t));
  }
  const float t = (m - 0.8f) * 5.0f;
  return rgb(255, 120 + channel(135.0f * t), channel(180.0f * t));
}

Rgba grey(float m) {
  const std::uint8_t level = channel(255.0f * m);
  return rgb(level, level, level);
}

}  // namespace

float amplitude_level(std::uint8_t value, float offset, float gain) {
  // At gain 1, a byte 160 above the offset reaches full scale: value 185 with offset 25 gives 1.
  float m = ((static_cast<float>(value) - offset) * gain) / 160.0f;
  if (m < 0.0f) m = 0.0f;
  if (m > 1.0f) m = 1.0f;
  return m;
}

Rgba palette_colour(std::uint8_t palette, float level) {
  switch (palette) {
    case 0:
      return rainbow(level);
    case 1:
      return ice(level);
    case 2:
      return magma(level);
    default:
      return grey(level);
  }
}

std::string_view palette_label(std::uint8_t palette) {
  switch (palette) {
    case 0:
      return "Arc-en-ciel (SDR)";
    case 1:
      return "Bleu-Cyan (Glace)";
    case 2:
      return "Magma (Feu)";
    default:
      return "Niveaux de Gris";
  }
}

ColourTable build_colour_table(std::uint8_t palette, float offset, float gain) {
  ColourTable table;
  // Every byte value is mapped once here, so colouring a sweep is one lookup per byte instead of
  // the float formulas.
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    table[byte] =
        palette_colour(palette, amplitude_level(static_cast<std::uint8_t>(byte), offset, gain));
  }
  return table;
}

}  // namespace veltrona::scope
