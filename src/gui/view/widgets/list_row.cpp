// The clickable list row: reserve, sense with overlap allowed, report.
#include "veltrona/gui/widgets/list_row.hpp"

#include <imgui_internal.h>

namespace veltrona::gui {

ListRowState list_row(const char* id, ImVec2 size) {
  ListRowState state;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 origin = window->DC.CursorPos;
  state.min = origin;
  state.max = ImVec2(origin.x + size.x, origin.y + size.y);
  if (window->SkipItems) return state;

  const ImGuiID item = window->GetID(id);
  const ImRect bb(state.min, state.max);
  ImGui::ItemSize(bb.GetSize(), 0.0f);
  if (!ImGui::ItemAdd(bb, item)) return state;
  // Asked before the row's own buttons exist, so their part of the row counts as the row.
  state.hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  bool hovered = false;
  bool held = false;
  state.clicked =
      ImGui::ButtonBehavior(bb, item, &hovered, &held, ImGuiButtonFlags_AllowItemOverlap);
  ImGui::SetItemAllowOverlap();
  [[maybe_unused]] ImGuiContext& g = *GImGui;  // the hook below reads it
  IMGUI_TEST_ENGINE_ITEM_INFO(item, id, g.LastItemData.StatusFlags);
  return state;
}

float row_text(const ListRowState& row, float x, ImFont* font, ImU32 colour,
               std::string_view text) {
  ImGuiContext& g = *GImGui;
  const float size = font->FontSize * g.IO.FontGlobalScale;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end);
  const ImVec2 at(ImFloor(x), ImFloor(row.min.y + (row.max.y - row.min.y - extent.y) * 0.5f));
  const ImVec4 clip(row.min.x, row.min.y, row.max.x, row.max.y);
  ImGui::GetWindowDrawList()->AddText(font, size, at, colour, begin, end, 0.0f, &clip);
  return at.x + extent.x;
}

}  // namespace veltrona::gui
