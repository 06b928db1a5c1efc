// Cutting commands into one per part: a triangle colours only pixels whose centres it covers,
// all inside its bounding box, so one whose box misses a part is left out of that part's
// command. The renderer would clip it away anyway, but only after transforming and setting up
// each one, which for a small part of a large list is most of the cost. Where an opaque shape
// drawn later paints over a part, what comes before it is not drawn there at all: the part is
// cut into pieces around the shape, since the software renderer's cost is in every pixel of
// every layer.
#include "host/region_drawing.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "host/draw_list_copy.hpp"
#include "host/frame_damage.hpp"

namespace veltrona::host {

namespace {

// An opaque shape of the frame: what was drawn before it, in `pixels`, is painted over by it.
// It is drawn by command `command` of draw list `list`.
struct Cover {
  PixelRect pixels;
  int list = 0;
  int command = 0;

  bool after(int l, int c) const { return list > l || (list == l && command > c); }
};

// Covers smaller than this are not worth the cutting of pieces around them.
constexpr std::int64_t kMinCoverPixels = 256;

// The largest rectangle of whole pixels the test below finds inside a convex polygon, empty when
// the polygon is not convex: its pixel centres are at least half a pixel inside it, so the
// polygon's triangles cover each of them.
PixelRect pixels_inside(const std::vector<ImVec2>& polygon, const PointsToPixels& frame) {
  const std::size_t n = polygon.size();
  if (n < 3) return {};
  // Convex, with every turn the same way: then a rectangle whose corners are inside lies inside.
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
    return PixelRect{ceil_pixel((a - frame.pos.x) * frame.scale.x),
                     ceil_pixel((b - frame.pos.y) * frame.scale.y),
                     floor_pixel((c - frame.pos.x) * frame.scale.x),
                     floor_pixel((d - frame.pos.y) * frame.scale.y)};
  }
  return {};
}

// Adds the opaque convex shapes command `c` of list `l` draws within `drawn`: fans of triangles
// (centre, p_k, p_k+1) one after the other, all of opaque vertices, as Dear ImGui fills a
// rectangle, a rounded rectangle, a window's background or an image. Without `whole_command`,
// only a shape the command starts with.
void find_covers(const ImDrawList& list, int l, int c, const OpaqueInk& ink,
                 const PointsToPixels& frame, const PixelRect& clip, const PixelRect& drawn,
                 bool whole_command, std::vector<ImVec2>& polygon, std::vector<Cover>& covers) {
  const ImDrawCmd& cmd = list.CmdBuffer[c];
  // A vertex ends up opaque in an opaque colour on the texel plain fills sample, or on any texel
  // of an image whose texels are all opaque.
  const bool plain = cmd.TextureId == ink.texture;
  if (!plain && std::find(ink.opaque_images.begin(), ink.opaque_images.end(), cmd.TextureId) ==
                    ink.opaque_images.end())
    return;
  const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
  const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
  auto opaque = [&](ImDrawIdx index) {
    const ImDrawVert& v = vertices[index];
    return (v.col & IM_COL32_A_MASK) == IM_COL32_A_MASK &&
           (!plain || (v.uv.x == ink.uv.x && v.uv.y == ink.uv.y));
  };
  const unsigned int end = whole_command ? cmd.ElemCount : std::min(cmd.ElemCount, 3u);
  unsigned int i = 0;
  while (i + 3 <= end) {
    // A lone triangle (the core of a line, a glyph's half) starts no shape worth a cover.
    const bool fan =
        i + 6 <= cmd.ElemCount && indices[i + 3] == indices[i] && indices[i + 4] == indices[i + 2];
    if (!fan || !opaque(indices[i]) || !opaque(indices[i + 1]) || !opaque(indices[i + 2])) {
      i += 3;
      continue;
    }
    polygon.assign(
        {vertices[indices[i]].pos, vertices[indices[i + 1]].pos, vertices[indices[i + 2]].pos});
    unsigned int next = i + 3;
    while (next + 3 <= cmd.ElemCount && indices[next] == indices[i] &&
           indices[next + 1] == indices[next - 1] && opaque(indices[next + 2])) {
      polygon.push_back(vertices[indices[next + 2]].pos);
      next += 3;
    }
    i = next;
    if (polygon.size() < 4) continue;  // a lone triangle
    float x0 = polygon[0].x, y0 = polygon[0].y, x1 = x0, y1 = y0;
    for (const ImVec2& p : polygon) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    if (frame.touched(x0, y0, x1, y1).intersected(drawn).area() < kMinCoverPixels) continue;
    const PixelRect pixels = pixels_inside(polygon, frame).intersected(clip).intersected(drawn);
    if (pixels.area() >= kMinCoverPixels) covers.push_back({pixels, l, c});
  }
}

// `pieces` less `cover`: each piece it overlaps gives way to the bands around it, above, below,
// left and right. Unless that would make more than `limit` pieces: then they stay as they are,
// and false says so.
bool cut_out(std::vector<PixelRect>& pieces, const PixelRect& cover, std::size_t limit,
             std::vector<PixelRect>& scratch) {
  scratch.clear();
  for (const PixelRect& p : pieces) {
    const PixelRect common = p.intersected(cover);
    if (common.empty()) {
      scratch.push_back(p);
      continue;
    }
    const PixelRect bands[] = {{p.x0, p.y0, p.x1, common.y0},
                               {p.x0, common.y1, p.x1, p.y1},
                               {p.x0, common.y0, common.x0, common.y1},
                               {common.x1, common.y0, p.x1, common.y1}};
    for (const PixelRect& band : bands)
      if (!band.empty()) scratch.push_back(band);
  }
  if (scratch.size() > limit) return false;
  pieces.swap(scratch);
  return true;
}

// A part of the frame is cut into at most this many pieces around the covers over it.
constexpr std::size_t kMaxPiecesPerPart = 8;

// Looking through a command's triangles for the opaque shapes among them costs about what
// drawing this many pixels does; a command with fewer pixels at stake is not looked through.
constexpr std::int64_t kPixelsWorthLookingPerTriangle = 4;

// The opaque shapes over `parts`, in drawing order. Lists are gone through from the last: a
// command all of whose pixels a later list hides is not looked at.
std::vector<Cover> find_all_covers(const ImDrawData& frame, const std::vector<PixelRect>& parts,
                                   const OpaqueInk& ink, const PointsToPixels& geometry,
                                   const PixelRect& drawn, int fb_w, int fb_h) {
  std::vector<std::vector<Cover>> by_list(static_cast<std::size_t>(frame.CmdListsCount));
  std::vector<PixelRect> later;  // what the lists after the one at hand cover
  std::vector<ImVec2> polygon;
  for (int l = frame.CmdListsCount - 1; l >= 0; --l) {
    const ImDrawList& list = *frame.CmdLists[l];
    bool first = true;  // the first command that draws something
    for (int c = 0; c < list.CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list.CmdBuffer[c];
      if (cmd.UserCallback != nullptr) break;
      if (cmd.ElemCount == 0) continue;
      const bool starts_list = std::exchange(first, false);
      const PixelRect clip = scissor_pixels(cmd.ClipRect, geometry.pos, geometry.scale, fb_w, fb_h);
      std::int64_t at_stake = 0;
      bool all_hidden = true;
      for (const PixelRect& part : parts) {
        const PixelRect mine = clip.intersected(part);
        if (mine.empty()) continue;
        at_stake += mine.area();
        all_hidden = all_hidden && std::any_of(later.begin(), later.end(), [&](const PixelRect& r) {
                       return r.contains(mine);
                     });
      }
      if (at_stake == 0 || all_hidden) continue;
      const bool image = std::find(ink.opaque_images.begin(), ink.opaque_images.end(),
                                   cmd.TextureId) != ink.opaque_images.end();
      const bool whole = image || at_stake >= kPixelsWorthLookingPerTriangle * (cmd.ElemCount / 3);
      if (!whole && !starts_list) continue;
      find_covers(list, l, c, ink, geometry, clip, drawn, whole, polygon,
                  by_list[static_cast<std::size_t>(l)]);
    }
    for (const Cover& cover : by_list[static_cast<std::size_t>(l)])
      later.push_back(cover.pixels);
  }
  std::vector<Cover> covers;
  for (const std::vector<Cover>& found : by_list)
    covers.insert(covers.end(), found.begin(), found.end());
  return covers;
}

// The clip rectangle that Dear ImGui's OpenGL renderer turns back into exactly the scissor
// box `p`: half a pixel inside on the truncated edges, a quarter pixel to spare on the widths.
ImVec4 clip_for(const PixelRect& p, ImVec2 pos, ImVec2 scale) {
  const float min_x = static_cast<float>(p.x0) + 0.5f;
  const float max_x = min_x + static_cast<float>(p.x1 - p.x0) + 0.25f;
  const float max_y = static_cast<float>(p.y1) - 0.5f;
  const float min_y = max_y - static_cast<float>(p.y1 - p.y0) - 0.25f;
  return ImVec4(min_x / scale.x + pos.x, min_y / scale.y + pos.y, max_x / scale.x + pos.x,
                max_y / scale.y + pos.y);
}

// One part, for the command at hand: the pixels of the part the command covers, the same with
// a margin in points for a first cheap test, and the command's triangles that can touch them.
struct Piece {
  PixelRect pixels;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<ImDrawIdx> indices;

  void reset(const PixelRect& p, const PointsToPixels& frame) {
    pixels = p;
    indices.clear();
    // One pixel of margin for the bounds' rounding (PointsToPixels::touched), and a hundredth
    // more for the division's: the test in points keeps at least what the exact one keeps.
    x0 = (static_cast<float>(p.x0) - 1.01f) / frame.scale.x + frame.pos.x;
    y0 = (static_cast<float>(p.y0) - 1.01f) / frame.scale.y + frame.pos.y;
    x1 = (static_cast<float>(p.x1) + 1.01f) / frame.scale.x + frame.pos.x;
    y1 = (static_cast<float>(p.y1) + 1.01f) / frame.scale.y + frame.pos.y;
  }
};

// The pieces one part of a command is cut into (pieces[first .. first + count)), a box around
// them all for a first test, and the opaque shapes over the part that were not cut out.
struct PartPieces {
  Piece around;  // its box only
  std::size_t first = 0, count = 0;
  std::vector<PixelRect> uncut;
};

// Sorts the triangles of `cmd` into the pieces (empty ones get none): those that can touch the
// piece's pixels and are not wholly inside one of the part's uncut shapes, in their order.
void sort_triangles_into(const ImDrawList& list, const ImDrawCmd& cmd,
                         std::span<const PartPieces> parts, const PointsToPixels& frame,
                         std::span<Piece> pieces) {
  const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
  const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
  for (unsigned int i = 0; i + 3 <= cmd.ElemCount; i += 3) {
    const ImVec2& a = vertices[indices[i]].pos;
    const ImVec2& b = vertices[indices[i + 1]].pos;
    const ImVec2& c = vertices[indices[i + 2]].pos;
    const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    const float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
    for (const PartPieces& part : parts) {
      const Piece& box = part.around;
      if (part.count == 0 || x1 < box.x0 || x0 > box.x1 || y1 < box.y0 || y0 > box.y1) continue;
      const PixelRect touched = frame.touched(x0, y0, x1, y1);
      for (Piece& piece : pieces.subspan(part.first, part.count)) {
        if (x1 < piece.x0 || x0 > piece.x1 || y1 < piece.y0 || y0 > piece.y1) continue;
        const PixelRect inside = touched.intersected(piece.pixels);
        if (inside.empty()) continue;
        if (std::any_of(part.uncut.begin(), part.uncut.end(),
                        [&](const PixelRect& cover) { return cover.contains(inside); }))
          continue;
        piece.indices.insert(piece.indices.end(), indices + i, indices + i + 3);
      }
    }
  }
}

}  // namespace

std::vector<PixelRect> confine_to_parts(ImDrawData& frame, const std::vector<PixelRect>& parts,
                                        const std::optional<OpaqueInk>& ink) {
  // The renderer's own idea of the framebuffer's size.
  const int fb_w = static_cast<int>(frame.DisplaySize.x * frame.FramebufferScale.x);
  const int fb_h = static_cast<int>(frame.DisplaySize.y * frame.FramebufferScale.y);
  const ImVec2 pos = frame.DisplayPos;
  const ImVec2 scale = frame.FramebufferScale;
  const PointsToPixels geometry{pos, scale, PixelRect{0, 0, fb_w, fb_h}};
  PixelRect drawn;
  for (const PixelRect& part : parts)
    drawn = drawn.united(part);
  // The opaque shapes over the parts, in drawing order.
  const std::vector<Cover> covers =
      ink ? find_all_covers(frame, parts, *ink, geometry, drawn, fb_w, fb_h) : std::vector<Cover>{};
  std::vector<PixelRect> to_clear = parts;
  std::erase_if(to_clear, [&](const PixelRect& part) {
    return std::any_of(covers.begin(), covers.end(),
                       [&](const Cover& cover) { return cover.pixels.contains(part); });
  });

  int lists_kept = 0;
  int indices_kept = 0;
  std::size_t first_later = 0;  // the first cover drawn after the command at hand
  std::vector<PixelRect> hidden, cut, scratch;
  // Kept from command to command.
  std::vector<Piece> pieces;
  std::vector<PartPieces> cut_parts(parts.size());
  ImVector<ImDrawCmd> commands;
  ImVector<ImDrawIdx> indices;
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    ImDrawList& list = *frame.CmdLists[l];
    commands.resize(0);
    indices.resize(0);
    commands.reserve(list.CmdBuffer.Size * static_cast<int>(parts.size()));
    bool draws = false;
    for (int c = 0; c < list.CmdBuffer.Size; ++c) {
      const ImDrawCmd& cmd = list.CmdBuffer[c];
      if (cmd.UserCallback != nullptr) {
        ImDrawCmd callback = cmd;
        callback.IdxOffset = static_cast<unsigned int>(indices.Size);
        callback.ElemCount = 0;
        commands.push_back(callback);
        draws = true;
        continue;
      }
      while (first_later < covers.size() && !covers[first_later].after(l, c))
        ++first_later;
      const PixelRect clip = scissor_pixels(cmd.ClipRect, pos, scale, fb_w, fb_h);
      // Each part is cut into pieces around what is drawn over it later, largest first.
      std::size_t count = 0;
      bool touches = false;
      for (std::size_t p = 0; p < parts.size(); ++p) {
        const PixelRect mine = clip.intersected(parts[p]);
        PartPieces& out = cut_parts[p];
        out.around.reset(mine, geometry);
        out.uncut.clear();
        cut.clear();
        hidden.clear();
        if (!mine.empty()) {
          cut.push_back(mine);
          for (std::size_t k = first_later; k < covers.size(); ++k)
            if (!covers[k].pixels.intersected(mine).empty()) hidden.push_back(covers[k].pixels);
        }
        std::sort(hidden.begin(), hidden.end(),
                  [](const PixelRect& a, const PixelRect& b) { return a.area() > b.area(); });
        for (const PixelRect& cover : hidden)
          if (!cut_out(cut, cover, kMaxPiecesPerPart, scratch)) out.uncut.push_back(cover);
        touches |= !cut.empty();
        if (cut.empty()) cut.push_back({});  // one command per part at the least
        out.first = count;
        out.count = mine.empty() ? 0 : cut.size();
        for (const PixelRect& piece : cut) {
          if (pieces.size() <= count) pieces.emplace_back();
          pieces[count++].reset(piece, geometry);
        }
      }
      const std::span<Piece> used(pieces.data(), count);
      if (touches) sort_triangles_into(list, cmd, cut_parts, geometry, used);
      for (const Piece& piece : used) {
        ImDrawCmd out = cmd;
        out.IdxOffset = static_cast<unsigned int>(indices.Size);
        out.ElemCount = static_cast<unsigned int>(piece.indices.size());
        for (const ImDrawIdx index : piece.indices)
          indices.push_back(index);
        out.ClipRect = out.ElemCount > 0 ? clip_for(piece.pixels, pos, scale) : ImVec4(0, 0, 0, 0);
        draws |= out.ElemCount > 0;
        commands.push_back(out);
      }
    }
    copy_into(list.CmdBuffer, commands);
    copy_into(list.IdxBuffer, indices);
    // A list with nothing to draw is not even handed to the renderer, which would upload it.
    if (draws) {
      frame.CmdLists[lists_kept++] = &list;
      indices_kept += list.IdxBuffer.Size;
    }
  }
  frame.CmdListsCount = lists_kept;
  frame.TotalIdxCount = indices_kept;
  frame.TotalVtxCount = 0;
  for (int l = 0; l < lists_kept; ++l)
    frame.TotalVtxCount += frame.CmdLists[l]->VtxBuffer.Size;
  return to_clear;
}

std::vector<PixelRect> confine_to_region(ImDrawData& frame, const PixelRect& region,
                                         const std::optional<OpaqueInk>& ink) {
  return confine_to_parts(frame, std::vector<PixelRect>{region}, ink);
}

}  // namespace veltrona::host
