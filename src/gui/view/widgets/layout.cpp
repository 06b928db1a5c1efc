// Vertical separators: Dear ImGui 1.86 only draws them through its internal SeparatorEx.
#include "veltrona/gui/widgets/layout.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace veltrona::gui {

void vertical_separator(float spacing) {
  ImGui::SameLine(0.0f, spacing);
  ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
  ImGui::SameLine(0.0f, spacing);
}

}  // namespace veltrona::gui
