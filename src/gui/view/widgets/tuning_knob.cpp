// The knob: rings and discs around the area's centre, the marker on a circle of radius 33.
#include "veltrona/gui/widgets/tuning_knob.hpp"

#include <imgui_internal.h>

#include <cmath>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

namespace {

// Draws the knob from the outside in, each shape over the last: two filled discs (radius 50 and
// 48), two rings (44 and 40), an inner disc (38), then the marker. The angle is in radians from
// the +x axis, and screen y grows downward, so a growing angle turns the marker clockwise.
void draw_knob(ImDrawList* draw, ImVec2 centre, float angle) {
  draw->AddCircleFilled(centre, 50.0f, Rgb{15, 15, 18}.packed(), 64);
  draw->AddCircleFilled(centre, 48.0f, Rgb{45, 45, 48}.packed(), 64);
  draw->AddCircle(centre, 44.0f, Rgb{30, 30, 35}.packed(), 64, 1.5f);
  draw->AddCircle(centre, 40.0f, Rgb{55, 55, 58}.packed(), 64, 1.0f);
  draw->AddCircleFilled(centre, 38.0f, Rgb{25, 25, 28}.packed(), 64);
  // Angle 0 puts the marker 33 points right of the centre, and angle π/2 puts it 33 points below
  // it.
  const ImVec2 marker(centre.x + 33.0f * std::cos(angle), centre.y + 33.0f * std::sin(angle));
  draw->AddCircleFilled(marker, 7.0f, Rgb{10, 10, 12}.packed(), 24);
  draw->AddCircle(marker, 7.0f, Rgb{85, 85, 90}.packed(), 24, 1.5f);
}

}  // namespace

bool tuning_knob(const char* id, float& angle, float& drag_rest, int& steps) {
  // Reset on every call, even when the item is skipped or clipped, so the caller never acts on an
  // earlier frame's steps.
  steps = 0;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return false;
  ImGuiContext& g = *GImGui;
  const ImGuiID item_id = window->GetID(id);
  const ImVec2 origin = window->DC.CursorPos;
  const ImRect bb(origin, ImVec2(origin.x + kKnobWidth, origin.y + kKnobHeight));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, item_id)) return false;

  bool hovered = false;
  bool held = false;
  ImGui::ButtonBehavior(bb, item_id, &hovered, &held);
  if (hovered || held) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);

  bool changed = false;
  if (held) {
    const ImVec2 delta = g.IO.MouseDelta;
    // Rightward and upward drags both turn the knob forward. Screen y falls going up, so
    // subtracting it counts an upward move as positive.
    const float movement = delta.x - delta.y;
    if (movement != 0.0f) {
      angle += kKnobRadiansPerPoint * movement;
      drag_rest += movement;
      // The whole steps in the accumulated drag, truncated toward zero, while the remainder stays
      // in drag_rest. With 2.5 steps' worth, steps is 2 and half a step stays; with −2.5, steps is
      // −2 and −0.5 stays.
      steps = static_cast<int>(drag_rest / kKnobPointsPerStep);
      drag_rest -= kKnobPointsPerStep * static_cast<float>(steps);
      changed = true;
    }
  }
  draw_knob(window->DrawList, bb.GetCenter(), angle);
  IMGUI_TEST_ENGINE_ITEM_INFO(item_id, id, g.LastItemData.StatusFlags);
  return changed;
}

}  // namespace veltrona::gui
