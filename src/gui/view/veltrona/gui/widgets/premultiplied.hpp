// Colours given in the premultiplied, gamma-correct form some toolkits take (each channel
// linearised, multiplied by the alpha, encoded back to sRGB), turned into the straight sRGB
// colour and alpha that Dear ImGui blends: (61, 61, 61, 12) is white at alpha 12.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace veltrona::gui {

ImU32 from_premultiplied(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

}  // namespace veltrona::gui
