// The comparison of a frame's draw data with the last presented one, and the damaged region.
//
// Within a draw list that changed, the frame's triangles are compared in drawing order from
// the front and from the back: what is left in the middle (old and new) is what changed, and
// every pixel outside its bounding box is covered by the same triangles, in the same order,
// with the same clip rectangle and texture as before, so it already shows the right colour.
#include "host/frame_damage.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veltrona::host {

PixelRect PixelRect::united(const PixelRect& other) const {
  if (empty()) return other;
  if (other.empty()) return *this;
  return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
          std::max(y1, other.y1)};
}

PixelRect PixelRect::intersected(const PixelRect& other) const {
  PixelRect r{std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
              std::min(y1, other.y1)};
  return r.empty() ? PixelRect{} : r;
}

namespace {

bool same_vec4(const ImVec4& a, const ImVec4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool same_vec2(const ImVec2& a, const ImVec2& b) {
  return a.x == b.x && a.y == b.y;
}

// One triangle of a list: the command it belongs to and the position of its first index.
struct TriangleRef {
  unsigned int command;
  unsigned int first_index;
};

// What the comparison needs of a command, for the kept copy and for Dear ImGui's own.
struct CommandFacts {
  ImVec4 clip;
  ImTextureID texture;
  unsigned int vtx_offset;
  unsigned int idx_offset;
  unsigned int elem_count;
};

CommandFacts facts_of(const ImDrawCmd& cmd) {
  return {cmd.ClipRect, cmd.TextureId, cmd.VtxOffset, cmd.IdxOffset, cmd.ElemCount};
}

struct Mesh {
  const ImDrawVert* vertices;
  const ImDrawIdx* indices;
  std::vector<CommandFacts> commands;
  std::vector<TriangleRef> triangles;

  void index_triangles() {
    triangles.clear();
    for (unsigned int c = 0; c < commands.size(); ++c)
      for (unsigned int i = 0; i + 3 <= commands[c].elem_count; i += 3)
        triangles.push_back({c, commands[c].idx_offset + i});
  }
  const ImDrawVert& vertex(const TriangleRef& t, int corner) const {
    const CommandFacts& cmd = commands[t.command];
    return vertices[cmd.vtx_offset + indices[t.first_index + static_cast<unsigned int>(corner)]];
  }
};

bool same_triangle(const Mesh& a, const TriangleRef& ta, const Mesh& b, const TriangleRef& tb) {
  const CommandFacts& ca = a.commands[ta.command];
  const CommandFacts& cb = b.commands[tb.command];
  if (ca.texture != cb.texture || !same_vec4(ca.clip, cb.clip)) return false;
  for (int k = 0; k < 3; ++k)
    if (std::memcmp(&a.vertex(ta, k), &b.vertex(tb, k), sizeof(ImDrawVert)) != 0) return false;
  return true;
}

// Converts logical points to framebuffer pixels and back.
struct Frame {
  ImVec2 pos;
  ImVec2 scale;
  PixelRect bounds;

  // The pixels a shape with these point bounds may touch, one pixel wider on every side for
  // rounding, within the framebuffer.
  PixelRect pixels(float x0, float y0, float x1, float y1) const {
    if (!(x1 > x0) || !(y1 > y0)) return {};
    PixelRect r{static_cast<int>(std::floor((x0 - pos.x) * scale.x)) - 1,
                static_cast<int>(std::floor((y0 - pos.y) * scale.y)) - 1,
                static_cast<int>(std::ceil((x1 - pos.x) * scale.x)) + 1,
                static_cast<int>(std::ceil((y1 - pos.y) * scale.y)) + 1};
    return r.intersected(bounds);
  }
};

PixelRect triangle_pixels(const Mesh& mesh, const TriangleRef& t, const Frame& frame) {
  const ImDrawVert& a = mesh.vertex(t, 0);
  const ImDrawVert& b = mesh.vertex(t, 1);
  const ImDrawVert& c = mesh.vertex(t, 2);
  const ImVec4& clip = mesh.commands[t.command].clip;
  const float x0 = std::max(std::min({a.pos.x, b.pos.x, c.pos.x}), clip.x);
  const float y0 = std::max(std::min({a.pos.y, b.pos.y, c.pos.y}), clip.y);
  const float x1 = std::min(std::max({a.pos.x, b.pos.x, c.pos.x}), clip.z);
  const float y1 = std::min(std::max({a.pos.y, b.pos.y, c.pos.y}), clip.w);
  return frame.pixels(x0, y0, x1, y1);
}

// Drops from `cmd` the triangles that cannot touch `pixels` (a triangle colours only pixels
// whose centres it covers, all inside its bounding box): the renderer would clip them away, but
// only after transforming and setting up each one, which for a small region of a large list is
// most of the cost. Also drops those wholly inside one of `hidden` (pixels a later list paints
// over with an opaque colour). Those kept stay in their order, so each pixel blends exactly as
// before. Returns the triangles kept.
unsigned int keep_triangles_touching(ImDrawList& list, ImDrawCmd& cmd, const PixelRect& pixels,
                                     const std::vector<PixelRect>& hidden, const Frame& frame) {
  ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
  const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
  unsigned int kept = 0;
  for (unsigned int i = 0; i + 3 <= cmd.ElemCount; i += 3) {
    const ImVec2& a = vertices[indices[i]].pos;
    const ImVec2& b = vertices[indices[i + 1]].pos;
    const ImVec2& c = vertices[indices[i + 2]].pos;
    const PixelRect touched = frame.pixels(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}),
                                           std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}));
    const PixelRect inside = touched.intersected(pixels);
    if (inside.empty()) continue;
    if (std::any_of(hidden.begin(), hidden.end(),
                    [&](const PixelRect& cover) { return cover.united(inside) == cover; }))
      continue;
    if (kept != i) std::copy(indices + i, indices + i + 3, indices + kept);
    kept += 3;
  }
  cmd.ElemCount = kept;
  return kept / 3;
}

// Where a draw list starts with an opaque convex shape (a window's background: a fan of
// triangles in plain ink), the largest rectangle of whole pixels inside it that the test below
// finds, within the clip rectangle it is drawn with; empty otherwise. The shape's triangles
// replace every pixel whose centre they cover, and the pixel centres of the rectangle are at
// least half a pixel inside it.
PixelRect opaque_cover(const ImDrawList& list, const OpaqueInk& ink, const Frame& frame,
                       int framebuffer_width, int framebuffer_height) {
  const ImDrawCmd* first = nullptr;
  for (const ImDrawCmd& cmd : list.CmdBuffer) {
    if (cmd.UserCallback != nullptr) return {};
    if (cmd.ElemCount > 0) {
      first = &cmd;
      break;
    }
  }
  if (first == nullptr || first->TextureId != ink.texture) return {};
  const ImDrawIdx* indices = list.IdxBuffer.Data + first->IdxOffset;
  const ImDrawVert* vertices = list.VtxBuffer.Data + first->VtxOffset;
  auto plain = [&](ImDrawIdx index) {
    const ImDrawVert& v = vertices[index];
    return (v.col & IM_COL32_A_MASK) == IM_COL32_A_MASK && v.uv.x == ink.uv.x && v.uv.y == ink.uv.y;
  };
  // The fan: triangles (centre, p_k, p_k+1) one after the other, all in plain opaque ink.
  std::vector<ImVec2> polygon;
  for (unsigned int i = 0; i + 3 <= first->ElemCount; i += 3) {
    const ImDrawIdx centre = indices[i], from = indices[i + 1], to = indices[i + 2];
    if (!plain(centre) || !plain(from) || !plain(to)) break;
    if (polygon.empty()) {
      polygon = {vertices[centre].pos, vertices[from].pos};
    } else if (centre != indices[0] || from != indices[i - 1]) {
      break;
    }
    polygon.push_back(vertices[to].pos);
  }
  if (polygon.size() < 3) return {};
  // Convex, with every turn the same way: then a rectangle whose corners are inside lies inside.
  const std::size_t n = polygon.size();
  auto cross = [](ImVec2 o, ImVec2 a, ImVec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  float winding = 0.0f;
  for (std::size_t k = 0; k < n; ++k) {
    const float turn = cross(polygon[k], polygon[(k + 1) % n], polygon[(k + 2) % n]);
    if (turn == 0.0f) continue;
    if (winding == 0.0f) winding = turn;
    if ((turn > 0.0f) != (winding > 0.0f)) return {};
  }
  if (winding == 0.0f) return {};
  auto inside = [&](ImVec2 p) {
    for (std::size_t k = 0; k < n; ++k)
      if ((cross(polygon[k], polygon[(k + 1) % n], p) > 0.0f) != (winding > 0.0f) &&
          cross(polygon[k], polygon[(k + 1) % n], p) != 0.0f)
        return false;
    return true;
  };
  float x0 = polygon[0].x, y0 = polygon[0].y, x1 = x0, y1 = y0;
  for (const ImVec2& p : polygon) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // Rounded corners: the bounding box shrinks until its corners are inside.
  for (const float shrink : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 12.0f, 16.0f}) {
    const float a = x0 + shrink, b = y0 + shrink, c = x1 - shrink, d = y1 - shrink;
    if (!(c > a) || !(d > b)) return {};
    if (!inside({a, b}) || !inside({c, b}) || !inside({c, d}) || !inside({a, d})) continue;
    const PixelRect whole_pixels{static_cast<int>(std::ceil((a - frame.pos.x) * frame.scale.x)),
                                 static_cast<int>(std::ceil((b - frame.pos.y) * frame.scale.y)),
                                 static_cast<int>(std::floor((c - frame.pos.x) * frame.scale.x)),
                                 static_cast<int>(std::floor((d - frame.pos.y) * frame.scale.y))};
    return whole_pixels.intersected(scissor_pixels(first->ClipRect, frame.pos, frame.scale,
                                                   framebuffer_width, framebuffer_height));
  }
  return {};
}

// The damaged pixels between two versions of one draw list.
PixelRect list_damage(Mesh& before, Mesh& after, const Frame& frame) {
  before.index_triangles();
  after.index_triangles();
  const std::size_t n_before = before.triangles.size();
  const std::size_t n_after = after.triangles.size();
  std::size_t front = 0;
  while (front < n_before && front < n_after &&
         same_triangle(before, before.triangles[front], after, after.triangles[front]))
    ++front;
  std::size_t back = 0;
  while (back < n_before - front && back < n_after - front &&
         same_triangle(before, before.triangles[n_before - 1 - back], after,
                       after.triangles[n_after - 1 - back]))
    ++back;
  PixelRect damage;
  for (std::size_t i = front; i < n_before - back; ++i)
    damage = damage.united(triangle_pixels(before, before.triangles[i], frame));
  for (std::size_t i = front; i < n_after - back; ++i)
    damage = damage.united(triangle_pixels(after, after.triangles[i], frame));
  return damage;
}

}  // namespace

bool FrameDamage::same_geometry(const ImDrawData& frame, int fb_w, int fb_h) const {
  return valid_ && fb_w == fb_w_ && fb_h == fb_h_ && same_vec2(frame.DisplayPos, display_pos_) &&
         same_vec2(frame.DisplaySize, display_size_) && same_vec2(frame.FramebufferScale, scale_) &&
         static_cast<std::size_t>(frame.CmdListsCount) == lists_.size();
}

void FrameDamage::keep(const ImDrawData& frame, int fb_w, int fb_h) {
  lists_.resize(static_cast<std::size_t>(frame.CmdListsCount));
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    const ImDrawList& source = *frame.CmdLists[l];
    List& kept = lists_[static_cast<std::size_t>(l)];
    kept.vertices.assign(source.VtxBuffer.begin(), source.VtxBuffer.end());
    kept.indices.assign(source.IdxBuffer.begin(), source.IdxBuffer.end());
    kept.commands.clear();
    for (const ImDrawCmd& cmd : source.CmdBuffer)
      kept.commands.push_back({cmd.ClipRect, cmd.TextureId, cmd.VtxOffset, cmd.IdxOffset,
                               cmd.ElemCount, cmd.UserCallback != nullptr});
  }
  display_pos_ = frame.DisplayPos;
  display_size_ = frame.DisplaySize;
  scale_ = frame.FramebufferScale;
  fb_w_ = fb_w;
  fb_h_ = fb_h;
  valid_ = true;
}

RedrawPlan FrameDamage::plan(const ImDrawData& frame, int fb_w, int fb_h,
                             const FrameChanges& changes) {
  const PixelRect whole{0, 0, std::max(fb_w, 0), std::max(fb_h, 0)};
  bool handled =
      !changes.font_atlas_rebuilt && !changes.picture_lost && same_geometry(frame, fb_w, fb_h);
  for (int l = 0; handled && l < frame.CmdListsCount; ++l)
    for (const ImDrawCmd& cmd : frame.CmdLists[l]->CmdBuffer)
      if (cmd.UserCallback != nullptr) handled = false;
  for (const List& list : lists_)
    for (const Command& cmd : list.commands)
      if (cmd.callback) handled = false;
  if (!handled) {
    keep(frame, fb_w, fb_h);
    return {Redraw::Whole, whole};
  }

  const Frame geometry{frame.DisplayPos, frame.FramebufferScale, whole};
  PixelRect damage;
  bool differs = false;
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    const ImDrawList& now = *frame.CmdLists[l];
    List& kept = lists_[static_cast<std::size_t>(l)];
    const bool same = static_cast<std::size_t>(now.VtxBuffer.Size) == kept.vertices.size() &&
                      static_cast<std::size_t>(now.IdxBuffer.Size) == kept.indices.size() &&
                      static_cast<std::size_t>(now.CmdBuffer.Size) == kept.commands.size() &&
                      std::equal(now.CmdBuffer.begin(), now.CmdBuffer.end(), kept.commands.begin(),
                                 [](const ImDrawCmd& a, const Command& b) {
                                   return same_vec4(a.ClipRect, b.clip) &&
                                          a.TextureId == b.texture && a.VtxOffset == b.vtx_offset &&
                                          a.IdxOffset == b.idx_offset &&
                                          a.ElemCount == b.elem_count;
                                 }) &&
                      std::memcmp(now.VtxBuffer.Data, kept.vertices.data(),
                                  kept.vertices.size() * sizeof(ImDrawVert)) == 0 &&
                      std::memcmp(now.IdxBuffer.Data, kept.indices.data(),
                                  kept.indices.size() * sizeof(ImDrawIdx)) == 0;
    if (same) continue;
    differs = true;
    Mesh before{kept.vertices.data(), kept.indices.data(), {}, {}};
    for (const Command& cmd : kept.commands)
      before.commands.push_back(
          {cmd.clip, cmd.texture, cmd.vtx_offset, cmd.idx_offset, cmd.elem_count});
    Mesh after{now.VtxBuffer.Data, now.IdxBuffer.Data, {}, {}};
    for (const ImDrawCmd& cmd : now.CmdBuffer)
      after.commands.push_back(facts_of(cmd));
    damage = damage.united(list_damage(before, after, geometry));
  }

  // A texture whose pixels changed: wherever the frame shows it.
  if (!changes.updated_textures.empty()) {
    for (int l = 0; l < frame.CmdListsCount; ++l) {
      const ImDrawList& now = *frame.CmdLists[l];
      Mesh mesh{now.VtxBuffer.Data, now.IdxBuffer.Data, {}, {}};
      for (const ImDrawCmd& cmd : now.CmdBuffer)
        mesh.commands.push_back(facts_of(cmd));
      mesh.index_triangles();
      for (const TriangleRef& t : mesh.triangles) {
        const ImTextureID texture = mesh.commands[t.command].texture;
        if (std::find(changes.updated_textures.begin(), changes.updated_textures.end(), texture) !=
            changes.updated_textures.end())
          damage = damage.united(triangle_pixels(mesh, t, geometry));
      }
    }
  }

  if (differs) keep(frame, fb_w, fb_h);
  if (damage.empty()) return {Redraw::None, {}};
  if (damage == whole) return {Redraw::Whole, whole};
  return {Redraw::Region, damage};
}

PixelRect scissor_pixels(const ImVec4& clip, ImVec2 display_pos, ImVec2 scale,
                         int framebuffer_width, int framebuffer_height) {
  // The same float arithmetic and casts as the renderer's own.
  const ImVec2 clip_min((clip.x - display_pos.x) * scale.x, (clip.y - display_pos.y) * scale.y);
  const ImVec2 clip_max((clip.z - display_pos.x) * scale.x, (clip.w - display_pos.y) * scale.y);
  if (clip_max.x <= clip_min.x || clip_max.y <= clip_min.y) return {};
  const int x = static_cast<int>(clip_min.x);
  const int y = static_cast<int>(static_cast<float>(framebuffer_height) - clip_max.y);
  const int w = static_cast<int>(clip_max.x - clip_min.x);
  const int h = static_cast<int>(clip_max.y - clip_min.y);
  const PixelRect top_down{x, framebuffer_height - y - h, x + w, framebuffer_height - y};
  return top_down.intersected({0, 0, framebuffer_width, framebuffer_height});
}

void confine_to_region(ImDrawData& frame, const PixelRect& region,
                       const std::optional<OpaqueInk>& ink) {
  // The renderer's own idea of the framebuffer's size.
  const int fb_w = static_cast<int>(frame.DisplaySize.x * frame.FramebufferScale.x);
  const int framebuffer_height = static_cast<int>(frame.DisplaySize.y * frame.FramebufferScale.y);
  const ImVec2 pos = frame.DisplayPos;
  const ImVec2 scale = frame.FramebufferScale;
  const Frame geometry{pos, scale, PixelRect{0, 0, fb_w, framebuffer_height}};
  // covers[l]: the pixels that lists after l paint over, each with an opaque shape of its own.
  std::vector<std::vector<PixelRect>> covers(static_cast<std::size_t>(frame.CmdListsCount));
  if (ink) {
    std::vector<PixelRect> later;
    for (int l = frame.CmdListsCount - 1; l >= 0; --l) {
      covers[static_cast<std::size_t>(l)] = later;
      const PixelRect cover =
          opaque_cover(*frame.CmdLists[l], *ink, geometry, fb_w, framebuffer_height)
              .intersected(region);
      if (!cover.empty()) later.push_back(cover);
    }
  }
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    ImDrawList& list = *frame.CmdLists[l];
    const std::vector<PixelRect>& hidden = covers[static_cast<std::size_t>(l)];
    for (ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr) continue;
      const PixelRect p =
          scissor_pixels(cmd.ClipRect, pos, scale, fb_w, framebuffer_height).intersected(region);
      if (p.empty() || keep_triangles_touching(list, cmd, p, hidden, geometry) == 0) {
        cmd.ClipRect = ImVec4(0, 0, 0, 0);
        continue;
      }
      // Pixel values the renderer's casts turn back into exactly `p`: half a pixel inside on
      // the truncated edges, a quarter pixel to spare on the widths.
      const float min_x = static_cast<float>(p.x0) + 0.5f;
      const float max_x = min_x + static_cast<float>(p.x1 - p.x0) + 0.25f;
      const float max_y = static_cast<float>(p.y1) - 0.5f;
      const float min_y = max_y - static_cast<float>(p.y1 - p.y0) - 0.25f;
      cmd.ClipRect = ImVec4(min_x / scale.x + pos.x, min_y / scale.y + pos.y,
                            max_x / scale.x + pos.x, max_y / scale.y + pos.y);
    }
  }
}

}  // namespace veltrona::host
