// The waterfall image, written like Dear ImGui's own widgets: reserve the rectangle, sense it
// with ButtonBehavior (a click on release over it), draw the stretched texture and the marker.
#include <imgui_internal.h>

#include <algorithm>

#include "veltrona/gui/widgets/scope_views.hpp"

namespace veltrona::gui {

// The pointer's place is given as a share of the width, 0 at the left edge and 1 at the right.
// hovered is clamped to that range; clicked is not.
WaterfallViewResult waterfall_view(ImTextureID texture, std::optional<float> marker,
                                   float first_row, float height) {
  WaterfallViewResult result;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return result;
  ImGuiContext& g = *GImGui;

  const ImGuiID id = window->GetID("##waterfall");
  const ImVec2 origin = window->DC.CursorPos;
  const float width = std::max(0.0f, ImGui::GetContentRegionAvail().x);
  const ImRect bb(origin, ImVec2(origin.x + width, origin.y + std::max(0.0f, height)));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, id)) return result;

  bool hovered = false;
  bool held = false;
  const bool clicked = ImGui::ButtonBehavior(bb, id, &hovered, &held);
  // Guards the divisions below: with zero width or no mouse position, neither share is set.
  const bool pointer_known = ImGui::IsMousePosValid() && width > 0.0f;
  const float left = bb.Min.x;
  if (hovered) {
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // A width of 400 with the pointer 100 points right of the left edge gives 0.25.
    if (pointer_known) result.hovered = std::clamp((g.IO.MousePos.x - left) / width, 0.0f, 1.0f);
  }
  if (clicked && pointer_known) result.clicked = (g.IO.MousePos.x - left) / width;

  ImDrawList& draw = *window->DrawList;
  // The v coordinates span one whole texture height starting at first_row, so first_row shifts
  // which texture row lands at the top.
  draw.AddImage(texture, bb.Min, bb.Max, ImVec2(0.0f, first_row), ImVec2(1.0f, first_row + 1.0f));
  // Without a marker the line is drawn at the middle. A marker of 0.25 over a width of 400 puts it
  // 100 points from the left edge.
  const float marker_x = left + width * marker.value_or(0.5f);
  draw.PathLineTo(ImVec2(marker_x, bb.Min.y));
  draw.PathLineTo(ImVec2(marker_x, bb.Max.y));
  draw.PathStroke(kScopeMarker, ImDrawFlags_None, 1.0f);

  IMGUI_TEST_ENGINE_ITEM_INFO(id, "##waterfall", g.LastItemData.StatusFlags);
  return result;
}

}  // namespace veltrona::gui
