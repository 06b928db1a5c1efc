// The busy indicator: three quarters of a circle turning once a second.
#include "veltrona/gui/widgets/spinner.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

namespace veltrona::gui {

// Reserves a side by side square and draws the arc centred in it.
void spinner(const char* id, float side, ImU32 colour) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return;
  const ImGuiID item = window->GetID(id);
  const ImVec2 origin = window->DC.CursorPos;
  const ImRect bb(origin, ImVec2(origin.x + side, origin.y + side));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, item)) return;

  // For side 16, thickness is 2 and radius 6; taking off the thickness keeps the stroke inside the
  // square.
  const float thickness = std::max(1.5f, side / 8.0f);
  const float radius = side * 0.5f - thickness;
  // The time modulo one second sets the start angle, giving one full turn per second.
  const float turn = static_cast<float>(std::fmod(ImGui::GetTime(), 1.0)) * 2.0f * IM_PI;
  ImDrawList* draw = window->DrawList;
  // The arc spans 1.5 pi, three quarters of the circle, in 24 segments.
  draw->PathArcTo(bb.GetCenter(), radius, turn, turn + 1.5f * IM_PI, 24);
  draw->PathStroke(colour, 0, thickness);
  [[maybe_unused]] ImGuiContext& g = *GImGui;  // the hook below reads it
  IMGUI_TEST_ENGINE_ITEM_INFO(item, id, g.LastItemData.StatusFlags);
}

}  // namespace veltrona::gui
