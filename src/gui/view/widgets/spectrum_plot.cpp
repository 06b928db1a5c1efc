// The spectrum plot, written like Dear ImGui's own widgets: reserve the rectangle, sense
// hovering with ItemHoverable (which also keeps a press there from moving the window), draw.
#include <imgui_internal.h>

#include <algorithm>

#include "veltrona/gui/widgets/scope_views.hpp"
#include "veltrona/gui/widgets/textured_polyline.hpp"

namespace veltrona::gui {

namespace {

// A segment at exactly the given coordinates (AddLine would shift it by half a point).
void segment(ImDrawList& draw, ImVec2 from, ImVec2 to, ImU32 colour, float width) {
  draw.PathLineTo(from);
  draw.PathLineTo(to);
  draw.PathStroke(colour, ImDrawFlags_None, width);
}

}  // namespace

// While hovered, returns the pointer's position as a fraction of the width, from 0 to 1; otherwise
// nullopt. marker is a fraction of the width too.
std::optional<float> draw_spectrum(std::span<const std::uint8_t> samples,
                                   std::optional<float> marker) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return std::nullopt;
  ImGuiContext& g = *GImGui;

  const ImGuiID id = window->GetID("##spectrum");
  const ImVec2 origin = window->DC.CursorPos;
  const float width = std::max(0.0f, ImGui::GetContentRegionAvail().x);
  const ImRect bb(origin, ImVec2(origin.x + width, origin.y + kSpectrumHeight));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, id)) return std::nullopt;
  // ItemHoverable only senses hovering; no click is reported.
  const bool hovered = ImGui::ItemHoverable(bb, id);

  const float left = bb.Min.x, top = bb.Min.y, right = bb.Max.x, bottom = bb.Max.y;
  const float w = right - left, h = bottom - top;
  ImDrawList& draw = *window->DrawList;
  draw.AddRectFilled(bb.Min, bb.Max, kSpectrumBackground.packed(), kSpectrumRounding);

  const ImU32 grid = kSpectrumGrid.packed();
  // Nine vertical lines divide the width into tenths; three horizontal ones divide the height into
  // quarters.
  for (int k = 1; k <= 9; ++k) {
    const float x = left + static_cast<float>(k) * w / 10.0f;
    segment(draw, ImVec2(x, top), ImVec2(x, bottom), grid, 1.0f);
  }
  for (int k = 1; k <= 3; ++k) {
    const float y = top + static_cast<float>(k) * h / 4.0f;
    segment(draw, ImVec2(left, y), ImVec2(right, y), grid, 1.0f);
  }

  // Without a marker the line stands at the middle.
  const float marker_x = left + w * marker.value_or(0.5f);
  segment(draw, ImVec2(marker_x, top), ImVec2(marker_x, bottom), kScopeMarker, 1.0f);

  if (!samples.empty()) {
    // Sample i sits at left + i * step, so the last sample lands one step short of the right edge;
    // for example, 4 samples over 400 points go at 0, 100, 200 and 300.
    const float step = w / static_cast<float>(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // Levels at or above kSpectrumFullScale reach the top; zero lies on the bottom edge.
      const float level = std::min(static_cast<float>(samples[i]) / kSpectrumFullScale, 1.0f);
      draw.PathLineTo(ImVec2(left + step * static_cast<float>(i), bottom - level * h));
    }
    // stroke_path_textured takes the path that the PathLineTo calls above built.
    stroke_path_textured(draw, kSpectrumTrace.packed(), kSpectrumTraceWidth);
  }

  IMGUI_TEST_ENGINE_ITEM_INFO(id, "##spectrum", g.LastItemData.StatusFlags);
  // The w <= 0 test keeps the division below from dividing by zero.
  if (!hovered || !ImGui::IsMousePosValid() || w <= 0.0f) return std::nullopt;
  // For example, with left at 100, w of 400 and the pointer at 300, the result is 0.5.
  return std::clamp((g.IO.MousePos.x - left) / w, 0.0f, 1.0f);
}

}  // namespace veltrona::gui
