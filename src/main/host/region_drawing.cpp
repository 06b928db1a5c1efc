// Cutting commands into one per part: a triangle colours only pixels whose centres it covers,
// all inside its bounding box, so one whose box misses a part is left out of that part's
// command. The renderer would clip it away anyway, but only after transforming and setting up
// each one, which for a small part of a large list is most of the cost.
#include "host/region_drawing.hpp"

#include <algorithm>

#include "host/frame_damage.hpp"

namespace veltrona::host {

namespace {

// Where a draw list starts with an opaque convex shape (a window's background: a fan of
// triangles in plain ink), the largest rectangle of whole pixels inside it that the test below
// finds, within the clip rectangle it is drawn with; empty otherwise. The shape's triangles
// replace every pixel whose centre they cover, and the pixel centres of the rectangle are at
// least half a pixel inside it.
PixelRect opaque_cover(const ImDrawList& list, const OpaqueInk& ink, const PointsToPixels& frame,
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
    const PixelRect whole_pixels{ceil_pixel((a - frame.pos.x) * frame.scale.x),
                                 ceil_pixel((b - frame.pos.y) * frame.scale.y),
                                 floor_pixel((c - frame.pos.x) * frame.scale.x),
                                 floor_pixel((d - frame.pos.y) * frame.scale.y)};
    return whole_pixels.intersected(scissor_pixels(first->ClipRect, frame.pos, frame.scale,
                                                   framebuffer_width, framebuffer_height));
  }
  return {};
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

// What of `piece` can still be seen once the opaque shapes `hidden` are painted over it: nothing
// when one holds it whole, less when one covers it across a whole side. (What is left when a
// shape covers a middle or a corner is no rectangle; the piece then stays as it is.)
PixelRect left_visible(PixelRect piece, const std::vector<PixelRect>& hidden) {
  for (bool narrowed = true; narrowed && !piece.empty();) {
    narrowed = false;
    for (const PixelRect& cover : hidden) {
      if (cover.intersected(piece).empty()) continue;
      if (cover.contains(piece)) return {};
      const bool across = cover.x0 <= piece.x0 && cover.x1 >= piece.x1;
      const bool down = cover.y0 <= piece.y0 && cover.y1 >= piece.y1;
      const PixelRect before = piece;
      if (across && cover.y0 <= piece.y0)
        piece.y0 = cover.y1;
      else if (across && cover.y1 >= piece.y1)
        piece.y1 = cover.y0;
      else if (down && cover.x0 <= piece.x0)
        piece.x0 = cover.x1;
      else if (down && cover.x1 >= piece.x1)
        piece.x1 = cover.x0;
      narrowed |= !(piece == before);
    }
  }
  return piece.empty() ? PixelRect{} : piece;
}

// Sorts the triangles of `cmd` into the pieces (empty ones get none): those that can touch the
// piece's pixels and are not wholly inside one of `hidden`, in their order.
void sort_triangles_into(const ImDrawList& list, const ImDrawCmd& cmd,
                         const std::vector<PixelRect>& hidden, const PointsToPixels& frame,
                         std::vector<Piece>& pieces) {
  const ImDrawIdx* indices = list.IdxBuffer.Data + cmd.IdxOffset;
  const ImDrawVert* vertices = list.VtxBuffer.Data + cmd.VtxOffset;
  for (unsigned int i = 0; i + 3 <= cmd.ElemCount; i += 3) {
    const ImVec2& a = vertices[indices[i]].pos;
    const ImVec2& b = vertices[indices[i + 1]].pos;
    const ImVec2& c = vertices[indices[i + 2]].pos;
    const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
    const float y0 = std::min({a.y, b.y, c.y}), y1 = std::max({a.y, b.y, c.y});
    for (Piece& piece : pieces) {
      if (piece.pixels.empty() || x1 < piece.x0 || x0 > piece.x1 || y1 < piece.y0 || y0 > piece.y1)
        continue;
      const PixelRect inside = frame.touched(x0, y0, x1, y1).intersected(piece.pixels);
      if (inside.empty()) continue;
      if (std::any_of(hidden.begin(), hidden.end(),
                      [&](const PixelRect& cover) { return cover.contains(inside); }))
        continue;
      piece.indices.insert(piece.indices.end(), indices + i, indices + i + 3);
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
  // covers[l]: the pixels that lists after l paint over, each with an opaque shape of its own.
  std::vector<std::vector<PixelRect>> covers(static_cast<std::size_t>(frame.CmdListsCount));
  std::vector<PixelRect> to_clear = parts;
  if (ink) {
    std::vector<PixelRect> later;
    for (int l = frame.CmdListsCount - 1; l >= 0; --l) {
      covers[static_cast<std::size_t>(l)] = later;
      const PixelRect cover =
          opaque_cover(*frame.CmdLists[l], *ink, geometry, fb_w, fb_h).intersected(drawn);
      if (!cover.empty()) later.push_back(cover);
    }
    std::erase_if(to_clear, [&](const PixelRect& part) {
      return std::any_of(later.begin(), later.end(),
                         [&](const PixelRect& cover) { return cover.contains(part); });
    });
  }
  int lists_kept = 0;
  int indices_kept = 0;
  std::vector<Piece> pieces(parts.size());  // kept from command to command
  for (int l = 0; l < frame.CmdListsCount; ++l) {
    ImDrawList& list = *frame.CmdLists[l];
    const std::vector<PixelRect>& hidden = covers[static_cast<std::size_t>(l)];
    ImVector<ImDrawCmd> commands;
    ImVector<ImDrawIdx> indices;
    commands.reserve(list.CmdBuffer.Size * static_cast<int>(parts.size()));
    bool draws = false;
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        ImDrawCmd callback = cmd;
        callback.IdxOffset = static_cast<unsigned int>(indices.Size);
        callback.ElemCount = 0;
        commands.push_back(callback);
        draws = true;
        continue;
      }
      const PixelRect clip = scissor_pixels(cmd.ClipRect, pos, scale, fb_w, fb_h);
      bool touches = false;
      for (std::size_t k = 0; k < parts.size(); ++k) {
        pieces[k].reset(left_visible(clip.intersected(parts[k]), hidden), geometry);
        touches |= !pieces[k].pixels.empty();
      }
      if (touches) sort_triangles_into(list, cmd, hidden, geometry, pieces);
      for (const Piece& piece : pieces) {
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
    list.CmdBuffer.swap(commands);
    list.IdxBuffer.swap(indices);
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
