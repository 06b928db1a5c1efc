// Colours given in the premultiplied, gamma-correct form some toolkits take (each channel
// linearised, multiplied by the alpha, encoded back to sRGB), turned into the straight sRGB
// colour and alpha that Dear ImGui blends: (61, 61, 61, 12) is white at alpha 12. Also how a
// premultiplied wash looks over a known opaque colour, for the widgets that draw one.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <cstdint>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

ImU32 from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

// A premultiplied colour as such a toolkit stores it: the channels already carry the alpha.
struct PremultipliedRgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// What such a toolkit shows when it lays `wash` over the opaque `under`: each channel is
// wash + under × (1 − alpha), blended on the encoded values and rounded to the nearest.
constexpr Rgb laid_over(PremultipliedRgba wash, Rgb under) {
  const auto channel = [&](std::uint8_t top, std::uint8_t bottom) {
    const unsigned sum = top * 255u + bottom * (255u - wash.a);
    return static_cast<std::uint8_t>(std::min(255u, (sum + 127u) / 255u));
  };
  return Rgb{channel(wash.r, under.r), channel(wash.g, under.g), channel(wash.b, under.b)};
}

}  // namespace veltrona::gui
