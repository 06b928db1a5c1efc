// The comparison of a frame's draw data with the last presented one, and the damaged region.
//
// Within a draw list that changed, the frame's triangles are compared in drawing order from
// the front and from the back: what is left in the middle (old and new) is what changed, and
// every pixel outside its bounding box is covered by the same triangles, in the same order,
// with the same clip rectangle and texture as before, so it already shows the right colour.
#include "host/frame_damage.hpp"

#include "host/damage_parts.hpp"

#include <algorithm>
#include <cstring>

namespace veltrona::host {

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

bool same_vertex(const ImDrawVert& a, const ImDrawVert& b) {
  return std::memcmp(&a, &b, sizeof(ImDrawVert)) == 0;
}

bool same_triangle(const Mesh& a, const TriangleRef& ta, const Mesh& b, const TriangleRef& tb) {
  const CommandFacts& ca = a.commands[ta.command];
  const CommandFacts& cb = b.commands[tb.command];
  if (ca.texture != cb.texture || !same_vec4(ca.clip, cb.clip)) return false;
  for (int k = 0; k < 3; ++k)
    if (!same_vertex(a.vertex(ta, k), b.vertex(tb, k))) return false;
  return true;
}

// The bounds in points of what a run of triangles may cover, each within its clip rectangle.
struct PointBounds {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool any = false;

  void add(const Mesh& mesh, const TriangleRef& t) {
    add(mesh.vertex(t, 0), mesh.vertex(t, 1), mesh.vertex(t, 2), mesh.commands[t.command].clip);
  }
  void add(const ImDrawVert& a, const ImDrawVert& b, const ImDrawVert& c, const ImVec4& clip) {
    const float left = std::max(std::min({a.pos.x, b.pos.x, c.pos.x}), clip.x);
    const float top = std::max(std::min({a.pos.y, b.pos.y, c.pos.y}), clip.y);
    const float right = std::min(std::max({a.pos.x, b.pos.x, c.pos.x}), clip.z);
    const float bottom = std::min(std::max({a.pos.y, b.pos.y, c.pos.y}), clip.w);
    if (!(right > left) || !(bottom > top)) return;
    if (!any) {
      x0 = left, y0 = top, x1 = right, y1 = bottom, any = true;
      return;
    }
    x0 = std::min(x0, left), y0 = std::min(y0, top);
    x1 = std::max(x1, right), y1 = std::max(y1, bottom);
  }
  PixelRect pixels(const PointsToPixels& frame) const {
    return any ? frame.touched(x0, y0, x1, y1) : PixelRect{};
  }
};

// Adds the damaged pixels between two versions of one draw list to `damage`. When as many
// triangles changed as were there before (a reading, a meter's colours), they are compared in
// pairs and only those that differ count: a pixel outside all of them is covered by the same
// triangles, in the same order, as before.
void list_damage(Mesh& before, Mesh& after, const PointsToPixels& frame, DamageParts& damage) {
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
  if (n_before == n_after) {
    // Consecutive differing triangles (one widget, as a rule) count as one rectangle.
    PointBounds run;
    for (std::size_t i = front; i < n_before - back; ++i) {
      if (same_triangle(before, before.triangles[i], after, after.triangles[i])) {
        if (run.any) damage.add(run.pixels(frame));
        run = {};
        continue;
      }
      run.add(before, before.triangles[i]);
      run.add(after, after.triangles[i]);
    }
    if (run.any) damage.add(run.pixels(frame));
    return;
  }
  PointBounds old_part, new_part;
  for (std::size_t i = front; i < n_before - back; ++i)
    old_part.add(before, before.triangles[i]);
  for (std::size_t i = front; i < n_after - back; ++i)
    new_part.add(after, after.triangles[i]);
  damage.add(old_part.pixels(frame));
  damage.add(new_part.pixels(frame));
}

constexpr std::size_t kVertexBlock = 32;

// Marks in `changed` the vertices that differ between two buffers of `count` vertices, and
// lists in `blocks` the starts of the blocks of kVertexBlock that hold them. Long runs of
// equal vertices are passed over a block at a time.
void mark_changed_vertices(const ImDrawVert* before, const ImDrawVert* after, std::size_t count,
                           std::vector<std::uint8_t>& changed, std::vector<std::size_t>& blocks) {
  changed.assign(count, 0);
  blocks.clear();
  for (std::size_t start = 0; start < count; start += kVertexBlock) {
    const std::size_t n = std::min(kVertexBlock, count - start);
    if (std::memcmp(before + start, after + start, n * sizeof(ImDrawVert)) == 0) continue;
    blocks.push_back(start);
    for (std::size_t v = start; v < start + n; ++v)
      changed[v] = same_vertex(before[v], after[v]) ? 0 : 1;
  }
}

// The damage of a draw list whose commands and indices are those it had: the same triangles,
// some of whose vertices moved or changed colour. A triangle differs exactly when one of its
// corners does; consecutive differing triangles count as one rectangle, as below.
void moved_vertices_damage(const ImDrawVert* before, const ImDrawList& after,
                           const std::vector<std::uint8_t>& changed, const PointsToPixels& frame,
                           DamageParts& damage) {
  PointBounds run;
  for (const ImDrawCmd& cmd : after.CmdBuffer) {
    const ImDrawIdx* indices = after.IdxBuffer.Data + cmd.IdxOffset;
    const ImDrawVert* now = after.VtxBuffer.Data + cmd.VtxOffset;
    const ImDrawVert* was = before + cmd.VtxOffset;
    const std::uint8_t* moved = changed.data() + cmd.VtxOffset;
    for (unsigned int i = 0; i + 3 <= cmd.ElemCount; i += 3) {
      const ImDrawIdx a = indices[i], b = indices[i + 1], c = indices[i + 2];
      if ((moved[a] | moved[b] | moved[c]) == 0) {
        if (run.any) damage.add(run.pixels(frame));
        run = {};
        continue;
      }
      run.add(was[a], was[b], was[c], cmd.ClipRect);
      run.add(now[a], now[b], now[c], cmd.ClipRect);
    }
  }
  if (run.any) damage.add(run.pixels(frame));
}

}  // namespace

bool FrameDamage::same_geometry(const ImDrawData& frame, int fb_w, int fb_h) const {
  return valid_ && fb_w == fb_w_ && fb_h == fb_h_ && same_vec2(frame.DisplayPos, display_pos_) &&
         same_vec2(frame.DisplaySize, display_size_) && same_vec2(frame.FramebufferScale, scale_) &&
         static_cast<std::size_t>(frame.CmdListsCount) == lists_.size();
}

void FrameDamage::keep_list(const ImDrawList& source, List& kept) {
  kept.vertices.assign(source.VtxBuffer.begin(), source.VtxBuffer.end());
  kept.indices.assign(source.IdxBuffer.begin(), source.IdxBuffer.end());
  kept.commands.clear();
  for (const ImDrawCmd& cmd : source.CmdBuffer)
    kept.commands.push_back({cmd.ClipRect, cmd.TextureId, cmd.VtxOffset, cmd.IdxOffset,
                             cmd.ElemCount, cmd.UserCallback != nullptr});
}

void FrameDamage::keep(const ImDrawData& frame, int fb_w, int fb_h) {
  lists_.resize(static_cast<std::size_t>(frame.CmdListsCount));
  for (int l = 0; l < frame.CmdListsCount; ++l)
    keep_list(*frame.CmdLists[l], lists_[static_cast<std::size_t>(l)]);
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
    return {Redraw::Whole, whole, {whole}};
  }

  const PointsToPixels geometry{frame.DisplayPos, frame.FramebufferScale, whole};
  DamageParts damage;
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    const ImDrawList& now = *frame.CmdLists[l];
    List& kept = lists_[static_cast<std::size_t>(l)];
    const bool same_triangles =
        static_cast<std::size_t>(now.VtxBuffer.Size) == kept.vertices.size() &&
        static_cast<std::size_t>(now.IdxBuffer.Size) == kept.indices.size() &&
        static_cast<std::size_t>(now.CmdBuffer.Size) == kept.commands.size() &&
        std::equal(now.CmdBuffer.begin(), now.CmdBuffer.end(), kept.commands.begin(),
                   [](const ImDrawCmd& a, const Command& b) {
                     return same_vec4(a.ClipRect, b.clip) && a.TextureId == b.texture &&
                            a.VtxOffset == b.vtx_offset && a.IdxOffset == b.idx_offset &&
                            a.ElemCount == b.elem_count;
                   }) &&
        std::memcmp(now.IdxBuffer.Data, kept.indices.data(),
                    kept.indices.size() * sizeof(ImDrawIdx)) == 0;
    if (same_triangles) {
      // The common case of a reading or a meter: the same triangles, a few corners elsewhere.
      // Only the blocks that hold them are taken into the kept copy.
      mark_changed_vertices(kept.vertices.data(), now.VtxBuffer.Data, kept.vertices.size(),
                            changed_vertices_, changed_blocks_);
      if (changed_blocks_.empty()) continue;
      moved_vertices_damage(kept.vertices.data(), now, changed_vertices_, geometry, damage);
      for (const std::size_t start : changed_blocks_)
        std::memcpy(kept.vertices.data() + start, now.VtxBuffer.Data + start,
                    std::min(kVertexBlock, kept.vertices.size() - start) * sizeof(ImDrawVert));
      continue;
    }
    Mesh before{kept.vertices.data(), kept.indices.data(), {}, {}};
    for (const Command& cmd : kept.commands)
      before.commands.push_back(
          {cmd.clip, cmd.texture, cmd.vtx_offset, cmd.idx_offset, cmd.elem_count});
    Mesh after{now.VtxBuffer.Data, now.IdxBuffer.Data, {}, {}};
    for (const ImDrawCmd& cmd : now.CmdBuffer)
      after.commands.push_back(facts_of(cmd));
    list_damage(before, after, geometry, damage);
    keep_list(now, kept);
  }

  // A texture whose pixels changed: wherever the frame shows it.
  if (!changes.updated_textures.empty()) {
    for (int l = 0; l < frame.CmdListsCount; ++l) {
      const ImDrawList& now = *frame.CmdLists[l];
      Mesh mesh{now.VtxBuffer.Data, now.IdxBuffer.Data, {}, {}};
      for (const ImDrawCmd& cmd : now.CmdBuffer)
        mesh.commands.push_back(facts_of(cmd));
      for (unsigned int c = 0; c < mesh.commands.size(); ++c) {
        const CommandFacts& cmd = mesh.commands[c];
        if (std::find(changes.updated_textures.begin(), changes.updated_textures.end(),
                      cmd.texture) == changes.updated_textures.end())
          continue;
        PointBounds shown;
        for (unsigned int i = 0; i + 3 <= cmd.elem_count; i += 3)
          shown.add(mesh, TriangleRef{c, cmd.idx_offset + i});
        damage.add(shown.pixels(geometry));
      }
    }
  }

  const PixelRect bounds = damage.bounds();
  if (bounds.empty()) return {Redraw::None, {}, {}};
  if (damage.parts().size() == 1 && bounds == whole) return {Redraw::Whole, whole, {whole}};
  return {Redraw::Region, bounds, damage.parts()};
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

}  // namespace veltrona::host
