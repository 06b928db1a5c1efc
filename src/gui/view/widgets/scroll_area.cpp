// The bounded scroll area reads the child window's content height of the last frame.
#include "veltrona/gui/widgets/scroll_area.hpp"

#include <imgui_internal.h>

#include <algorithm>

namespace veltrona::gui {

void begin_scroll_area(const char* id, float max_height) {
  ImGuiWindow* parent = ImGui::GetCurrentWindow();
  float height = max_height;
  const ImGuiID child_id = parent->GetID(id);
  char name[128];
  ImFormatString(name, IM_ARRAYSIZE(name), "%s/%s_%08X", parent->Name, id, child_id);
  if (const ImGuiWindow* child = ImGui::FindWindowByName(name)) {
    const float content = child->ContentSize.y + child->WindowPadding.y * 2.0f;
    if (content > 0.0f) height = std::min(max_height, content);
  }
  ImGui::BeginChild(id, ImVec2(0.0f, height), false);
}

void end_scroll_area() {
  ImGui::EndChild();
}

}  // namespace veltrona::gui
