// Prepares a frame's draw data for drawing only some rectangles of the window: each command
// is cut into one per rectangle, its clip rectangle narrowed to it and its triangles narrowed to
// those that can change a pixel there. No OpenGL here, so it is tested without a window.
#pragma once

#include <imgui.h>

#include <optional>
#include <vector>

#include "host/pixel_rect.hpp"

namespace veltrona::host {

// The texel plain fills sample (Dear ImGui's white pixel in its font atlas): a triangle drawn
// with it and three opaque vertex colours replaces the pixels below it. So does one drawn with
// opaque vertex colours on an image all of whose texels are opaque.
struct OpaqueInk {
  ImTextureID texture = nullptr;
  ImVec2 uv;
  std::vector<ImTextureID> opaque_images;
};

// Confines drawing to `parts` (rectangles that do not overlap). Every command becomes one per
// part, in the same order, whose clip rectangle makes the scissor Dear ImGui's OpenGL renderer
// derives from it cover exactly the pixels of the part the command would cover in a whole
// redraw, and whose indices keep only the triangles that can touch them; one with nothing left
// gets an empty clip rectangle and is skipped. Each pixel of a part thus sees the triangles that
// cover it in their order, and blends exactly as in a whole redraw. With `ink`, what an opaque
// convex shape drawn later paints over (a window's background over the window below, a card or
// an image over its window's background) is left to that shape: a command's part is cut into a
// few pieces around such shapes, one command each, and its triangles wholly under one are left
// out. Those pixels end up as that shape paints them. Draw lists left with nothing to draw are
// taken out of `frame`. Gives back the parts that must be cleared before drawing: all of them,
// except those wholly under one such opaque shape, which replaces whatever was there.
[[nodiscard]] std::vector<PixelRect> confine_to_parts(
    ImDrawData& frame, const std::vector<PixelRect>& parts,
    const std::optional<OpaqueInk>& ink = std::nullopt);

// The same for one rectangle: each command stays one command.
[[nodiscard]] std::vector<PixelRect> confine_to_region(
    ImDrawData& frame, const PixelRect& region, const std::optional<OpaqueInk>& ink = std::nullopt);

}  // namespace veltrona::host
