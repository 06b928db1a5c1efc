// The strip: each point gets two vertices across the line, as far out as the narrowed baked line
// reaches, along the mean of its two segments' normals lengthened so that the strip keeps its
// width through the bend (as Dear ImGui's own lines do, up to ten times at the sharpest bends).
#include "veltrona/gui/widgets/textured_polyline.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace veltrona::gui {

namespace {

// The same bound as Dear ImGui's own lines on how far a bend may push the strip's edge out.
constexpr float kLongestBendReach = 10.0f;

ImVec2 unit_normal(ImVec2 from, ImVec2 to) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0.0f) return ImVec2(0.0f, 0.0f);
  return ImVec2(dy / length, -dx / length);
}

// Where the strip's edge lies from point `i`, for a half-width of one.
ImVec2 edge_direction(std::span<const ImVec2> points, std::size_t i) {
  const std::size_t last = points.size() - 1;
  if (i == 0) return unit_normal(points[0], points[1]);
  if (i == last) return unit_normal(points[last - 1], points[last]);
  const ImVec2 before = unit_normal(points[i - 1], points[i]);
  const ImVec2 after = unit_normal(points[i], points[i + 1]);
  ImVec2 mean((before.x + after.x) * 0.5f, (before.y + after.y) * 0.5f);
  const float length2 = mean.x * mean.x + mean.y * mean.y;
  if (length2 > 1e-6f) {
    // |mean| is the cosine of half the bend: the edge lies 1 / cos further out.
    const float stretch = std::min(1.0f / length2, kLongestBendReach * kLongestBendReach);
    mean.x *= stretch;
    mean.y *= stretch;
  }
  return mean;
}

}  // namespace

void stroke_path_textured(ImDrawList& draw, ImU32 colour, float width) {
  // The baked line of the next whole width, narrowed to `width`: its profile (one texel clear
  // on either side of `baked` opaque ones, filtered) keeps its shape and covers `width` across.
  const ImDrawListSharedData* shared = draw._Data;
  const ImGuiIO& io = ImGui::GetIO();
  // A strip of more vertices than 16-bit indices reach is left to Dear ImGui as well.
  const bool indexable = sizeof(ImDrawIdx) > 2 || 2 * draw._Path.Size < (1 << 16);
  const bool textured = indexable && width > 0.0f && width <= IM_DRAWLIST_TEX_LINES_WIDTH_MAX &&
                        (draw.Flags & ImDrawListFlags_AntiAliasedLines) != 0 &&
                        (draw.Flags & ImDrawListFlags_AntiAliasedLinesUseTex) != 0 &&
                        shared != nullptr && shared->TexUvLines != nullptr && io.Fonts != nullptr &&
                        draw._CmdHeader.TextureId == io.Fonts->TexID;
  if (!textured) {
    draw.PathStroke(colour, ImDrawFlags_None, width);
    return;
  }
  const int baked = static_cast<int>(std::ceil(width));
  const std::span<const ImVec2> points(draw._Path.Data, static_cast<std::size_t>(draw._Path.Size));
  if (points.size() < 2 || (colour & IM_COL32_A_MASK) == 0) {
    draw.PathClear();
    return;
  }
  const float reach = width * static_cast<float>(baked + 2) / (2.0f * static_cast<float>(baked));
  const ImVec4 uvs = shared->TexUvLines[baked];
  const ImVec2 uv_left(uvs.x, uvs.y), uv_right(uvs.z, uvs.w);

  const int n = static_cast<int>(points.size());
  draw.PrimReserve(6 * (n - 1), 2 * n);
  const auto first = static_cast<ImDrawIdx>(draw._VtxCurrentIdx);
  for (int i = 0; i < n; ++i) {
    const ImVec2 p = points[static_cast<std::size_t>(i)];
    const ImVec2 edge = edge_direction(points, static_cast<std::size_t>(i));
    draw.PrimWriteVtx(ImVec2(p.x + edge.x * reach, p.y + edge.y * reach), uv_left, colour);
    draw.PrimWriteVtx(ImVec2(p.x - edge.x * reach, p.y - edge.y * reach), uv_right, colour);
  }
  for (int i = 0; i + 1 < n; ++i) {
    const auto a = static_cast<ImDrawIdx>(first + 2 * i);  // this point's two vertices,
    const auto b = static_cast<ImDrawIdx>(a + 2);          // then the next point's
    for (const ImDrawIdx index : {a, static_cast<ImDrawIdx>(a + 1), static_cast<ImDrawIdx>(b + 1),
                                  a, static_cast<ImDrawIdx>(b + 1), b})
      draw.PrimWriteIdx(index);
  }
  draw.PathClear();
}

}  // namespace veltrona::gui
