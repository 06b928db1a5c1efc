// Separators and gaps; Dear ImGui 1.86 only draws vertical separators through its internal
// SeparatorEx.
#include "veltrona/gui/widgets/layout.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace veltrona::gui {

void vertical_gap(float points) {
  ImGui::Dummy(ImVec2(0.0f, points));
}

void vertical_separator(float spacing) {
  ImGui::SameLine(0.0f, spacing);
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine(0.0f, spacing);
}

void horizontal_separator(float spacing) {
  // Dear ImGui's own separator spans the whole window; this one stays within the content
  // region, so that a card's line does not cross the neighbouring columns.
  vertical_gap(spacing);
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const ImVec2 origin = window->DC.CursorPos;
  const float right = origin.x + ImGui::GetContentRegionAvail().x;
  const ImRect bb(origin, ImVec2(right, origin.y + 1.0f));
  ImGui::ItemSize(ImVec2(0.0f, 1.0f));
  if (ImGui::ItemAdd(bb, 0))
    window->DrawList->AddLine(origin, ImVec2(right, origin.y),
                              ImGui::GetColorU32(ImGuiCol_Separator));
  vertical_gap(spacing);
}

void same_line_gap(float points) {
  ImGui::SameLine(0.0f, points);
}

void same_line_right_aligned(float width) {
  // Measured from the current item's end: SameLine's absolute offset would count from the
  // enclosing group's start.
  ImGui::SameLine(0.0f, 0.0f);
  const float room = ImGui::GetContentRegionAvail().x - width;
  ImGui::SameLine(0.0f, room > 0.0f ? room : 0.0f);
}

bool centred_button(const char* label) {
  const float width = ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() + (ImGui::GetContentRegionAvail().x - width) * 0.5f);
  return ImGui::Button(label);
}

}  // namespace veltrona::gui
