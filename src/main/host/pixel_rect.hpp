// Rectangles of framebuffer pixels, and the pixels a shape given in Dear ImGui's points may
// touch: the common measure of the damage bookkeeping and of drawing a frame in part.
#pragma once

#include <imgui.h>

#include <algorithm>
#include <cstdint>

namespace veltrona::host {

// A rectangle of framebuffer pixels, rows counted from the top: [x0, x1) × [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * std::int64_t{y1 - y0}; }
  PixelRect united(const PixelRect& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
            std::max(y1, other.y1)};
  }
  PixelRect intersected(const PixelRect& other) const {
    const PixelRect r{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                      std::min(y1, other.y1)};
    return r.empty() ? PixelRect{} : r;
  }
  bool contains(const PixelRect& other) const { return united(other) == *this; }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Whole pixels below and above a coordinate; the interface's coordinates lie well within int.
inline int floor_pixel(float v) {
  const int truncated = static_cast<int>(v);
  return truncated - (static_cast<float>(truncated) > v ? 1 : 0);
}
inline int ceil_pixel(float v) {
  const int truncated = static_cast<int>(v);
  return truncated + (static_cast<float>(truncated) < v ? 1 : 0);
}

// Converts the draw data's points to framebuffer pixels.
struct PointsToPixels {
  ImVec2 pos;    // the draw data's DisplayPos
  ImVec2 scale;  // its FramebufferScale
  PixelRect bounds;

  // The pixels a shape with these point bounds may touch, one pixel wider on every side for
  // rounding, within `bounds`.
  PixelRect touched(float x0, float y0, float x1, float y1) const {
    if (!(x1 > x0) || !(y1 > y0)) return {};
    const PixelRect r{
        floor_pixel((x0 - pos.x) * scale.x) - 1, floor_pixel((y0 - pos.y) * scale.y) - 1,
        ceil_pixel((x1 - pos.x) * scale.x) + 1, ceil_pixel((y1 - pos.y) * scale.y) + 1};
    return r.intersected(bounds);
  }
};

}  // namespace veltrona::host
