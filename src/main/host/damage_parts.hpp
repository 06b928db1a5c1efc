// The damaged pixels of a frame as a few separate rectangles instead of one around them all:
// a meter at one side of the window and a readout at the other are drawn again without
// everything between them.
#pragma once

#include <cstddef>
#include <vector>

#include "host/pixel_rect.hpp"

namespace veltrona::host {

// At most this many parts; more are merged, each time the pair whose union adds least.
inline constexpr std::size_t kMaxDamageParts = 4;

// Rectangles that overlap are merged, and so are those whose union adds no more than this
// many pixels to their two areas (the glyphs of one text, the cells of one meter).
inline constexpr std::int64_t kDamageMergeSlack = 2048;

// Showing a rectangle on screen costs a round trip to the display server, about what the server
// takes to copy this many pixels: parts whose union adds no more are shown as one.
inline constexpr std::int64_t kShowMergeSlack = 65536;

// The rectangles to show `parts` with once they are drawn (the picture outside them being
// already on screen): near ones shown together, each time the pair whose union adds least.
std::vector<PixelRect> rectangles_to_show(std::vector<PixelRect> parts);

class DamageParts {
 public:
  void add(const PixelRect& damage);

  // Never overlapping, at most kMaxDamageParts of them.
  const std::vector<PixelRect>& parts() const { return parts_; }
  PixelRect bounds() const;

 private:
  std::vector<PixelRect> parts_;
};

}  // namespace veltrona::host
