// An opaque colour as the interface's texts give them: three 0..255 channels.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace veltrona::gui {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;

  // Dear ImGui's packed colour, with an unmultiplied alpha.
  constexpr ImU32 packed(std::uint8_t alpha = 255) const { return IM_COL32(r, g, b, alpha); }
  ImVec4 vec4(float alpha = 1.0f) const {
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, alpha);
  }
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace veltrona::gui
