// Rectangles of framebuffer pixels, and the pixels a shape given in Dear ImGui's points may
// touch: the common measure of the damage bookkeeping and of drawing a frame in part.
#pragma once

#include <imgui.h>

#include <cstdint>

namespace veltrona::host {

// A rectangle of framebuffer pixels, rows counted from the top: [x0, x1) × [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * std::int64_t{y1 - y0}; }
  PixelRect united(const PixelRect& other) const;
  PixelRect intersected(const PixelRect& other) const;
  bool contains(const PixelRect& other) const { return united(other) == *this; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Converts the draw data's points to framebuffer pixels.
struct PointsToPixels {
  ImVec2 pos;    // the draw data's DisplayPos
  ImVec2 scale;  // its FramebufferScale
  PixelRect bounds;

  // The pixels a shape with these point bounds may touch, one pixel wider on every side for
  // rounding, within `bounds`.
  PixelRect touched(float x0, float y0, float x1, float y1) const;
};

}  // namespace veltrona::host
