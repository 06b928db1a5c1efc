// Decides how much of a frame must really be drawn: nothing when its draw data equals the last
// presented frame's, the rectangle around what changed, or the whole window. Pure bookkeeping
// on Dear ImGui's draw data; no OpenGL here, so it is tested without a window.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace veltrona::host {

// A rectangle of framebuffer pixels, rows counted from the top: [x0, x1) × [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return x1 <= x0 || y1 <= y0; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t{x1 - x0} * std::int64_t{y1 - y0}; }
  PixelRect united(const PixelRect& other) const;
  PixelRect intersected(const PixelRect& other) const;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What changed outside the draw data since the last presented frame.
struct FrameChanges {
  bool font_atlas_rebuilt = false;  // every glyph may have moved in the atlas
  bool picture_lost = false;        // the kept picture is gone (a new framebuffer, an expose)
  std::vector<ImTextureID> updated_textures;  // textures whose pixels were replaced
};

enum class Redraw { None, Region, Whole };

struct RedrawPlan {
  Redraw redraw = Redraw::Whole;
  PixelRect region;  // the whole framebuffer for Whole, empty for None
};

// The last presented frame, flattened, and the comparison of each new frame with it.
class FrameDamage {
 public:
  // Compares `frame` with the last presented frame and, unless nothing is to be drawn, keeps
  // `frame` as the new last presented one. `framebuffer_width/height` are in pixels.
  RedrawPlan plan(const ImDrawData& frame, int framebuffer_width, int framebuffer_height,
                  const FrameChanges& changes);

  // Forget the last frame: the next one is drawn whole.
  void forget() { lists_.clear(), valid_ = false; }

 private:
  struct Command {
    ImVec4 clip;
    ImTextureID texture;
    unsigned int vtx_offset;
    unsigned int idx_offset;
    unsigned int elem_count;
    bool callback;
  };
  struct List {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    std::vector<Command> commands;
  };

  bool same_geometry(const ImDrawData& frame, int fb_w, int fb_h) const;
  void keep(const ImDrawData& frame, int fb_w, int fb_h);

  std::vector<List> lists_;
  ImVec2 display_pos_, display_size_, scale_;
  int fb_w_ = 0, fb_h_ = 0;
  bool valid_ = false;
};

// The texel plain fills sample (Dear ImGui's white pixel in its font atlas): a triangle drawn
// with it and three opaque vertex colours replaces the pixels below it.
struct OpaqueInk {
  ImTextureID texture = nullptr;
  ImVec2 uv;
};

// Confines drawing to `region`: every command's clip rectangle is narrowed so that the scissor
// Dear ImGui's OpenGL renderer derives from it covers exactly the pixels it would cover in a
// whole redraw, within `region`, and its triangles that cannot touch those pixels are taken out
// of its indices (commands left with nothing get an empty clip rectangle and are skipped).
// With `ink`, triangles wholly under an opaque shape that a later draw list starts with (a
// window's background) are taken out too: those pixels end up as that shape paints them.
void confine_to_region(ImDrawData& frame, const PixelRect& region,
                       const std::optional<OpaqueInk>& ink = std::nullopt);

// The pixels Dear ImGui's OpenGL renderer lets `clip` touch: its own conversion to a scissor
// box (truncating casts, bottom-up rows), given back top-down and clamped to the framebuffer.
PixelRect scissor_pixels(const ImVec4& clip, ImVec2 display_pos, ImVec2 scale,
                         int framebuffer_width, int framebuffer_height);

}  // namespace veltrona::host
