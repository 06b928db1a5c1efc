// Decides how much of a frame must really be drawn: nothing when its draw data equals the last
// presented frame's, a few rectangles around what changed, or the whole window. Pure bookkeeping
// on Dear ImGui's draw data; no OpenGL here, so it is tested without a window.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <vector>

#include "host/pixel_rect.hpp"

namespace veltrona::host {

// What changed outside the draw data since the last presented frame.
struct FrameChanges {
  bool font_atlas_rebuilt = false;  // every glyph may have moved in the atlas
  bool picture_lost = false;        // the kept picture is gone (a new framebuffer, an expose)
  std::vector<ImTextureID> updated_textures;  // textures whose pixels were replaced
};

enum class Redraw { None, Region, Whole };

struct RedrawPlan {
  Redraw redraw = Redraw::Whole;
  PixelRect region;  // the whole framebuffer for Whole, empty for None; else around `parts`
  // What is to be drawn: the whole framebuffer for Whole, nothing for None; for Region a few
  // rectangles that never overlap (each pixel of them is drawn once).
  std::vector<PixelRect> parts;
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
  static void keep_list(const ImDrawList& source, List& kept);

  std::vector<List> lists_;
  // Kept from frame to frame so that comparing allocates nothing.
  std::vector<std::uint8_t> changed_vertices_;
  std::vector<std::size_t> changed_blocks_;
  ImVec2 display_pos_, display_size_, scale_;
  int fb_w_ = 0, fb_h_ = 0;
  bool valid_ = false;
};

// The pixels Dear ImGui's OpenGL renderer lets `clip` touch: its own conversion to a scissor
// box (truncating casts, bottom-up rows), given back top-down and clamped to the framebuffer.
PixelRect scissor_pixels(const ImVec4& clip, ImVec2 display_pos, ImVec2 scale,
                         int framebuffer_width, int framebuffer_height);

}  // namespace veltrona::host
