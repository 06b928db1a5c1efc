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
  vertical_gap(spacing);
  ImGui::Separator();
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

}  // namespace veltrona::gui
