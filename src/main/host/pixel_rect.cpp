// Rectangle arithmetic and the conversion of point bounds to the pixels they may touch.
#include "host/pixel_rect.hpp"

#include <algorithm>
#include <cmath>

namespace veltrona::host {

PixelRect PixelRect::united(const PixelRect& other) const {
  // An empty rectangle adds nothing, so the other is returned unchanged; an empty one lying away
  // from the other cannot stretch the union.
  if (empty()) return other;
  if (other.empty()) return *this;
  return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
          std::max(y1, other.y1)};
}

PixelRect PixelRect::intersected(const PixelRect& other) const {
  PixelRect r{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
              std::min(y1, other.y1)};
  // Without overlap the bounds cross, e.g. [0,4) with [6,9) gives x0=6, x1=4, so every such result
  // becomes the default empty rectangle.
  return r.empty() ? PixelRect{} : r;
}

PixelRect PointsToPixels::touched(float x0, float y0, float x1, float y1) const {
  // The negated comparisons also reject NaN bounds.
  if (!(x1 > x0) || !(y1 > y0)) return {};
  // One pixel of slack per side: x0=10.3 at scale 2, pos 0 gives floor(20.6)-1=19.
  PixelRect r{static_cast<int>(std::floor((x0 - pos.x) * scale.x)) - 1,
              static_cast<int>(std::floor((y0 - pos.y) * scale.y)) - 1,
              static_cast<int>(std::ceil((x1 - pos.x) * scale.x)) + 1,
              static_cast<int>(std::ceil((y1 - pos.y) * scale.y)) + 1};
  return r.intersected(bounds);
}

}  // namespace veltrona::host
