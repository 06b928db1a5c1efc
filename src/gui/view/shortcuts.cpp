// Space bar, wheel and arrow keys, read from the window's input. Keying needs the pointer over
// the window and no text entry being edited; a transmitter keyed by the space bar is released
// as soon as the key is no longer down, wherever the pointer is and even when the window lost
// focus (which clears keys).
#include "veltrona/gui/shortcuts.hpp"

#include <imgui.h>

#include <algorithm>
#include <iterator>

namespace veltrona::gui {

namespace {

bool keyboard_is_free() {
  return !ImGui::GetIO().WantTextInput;
}

// The window host gives no position while the pointer is not over the window; a position off
// the display (a drag past the edge) is not over it either.
bool pointer_over_window() {
  if (!ImGui::IsMousePosValid()) return false;
  const ImGuiIO& io = ImGui::GetIO();
  return io.MousePos.x >= 0.0f && io.MousePos.y >= 0.0f && io.MousePos.x < io.DisplaySize.x &&
         io.MousePos.y < io.DisplaySize.y;
}

bool key_pressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true);
}

}  // namespace

bool handle_push_to_talk(app::ControllerApp& app) {
  const int space = ImGui::GetKeyIndex(ImGuiKey_Space);
  app::SpaceBarInput input;
  input.may_key = keyboard_is_free() && pointer_over_window();
  input.pressed = ImGui::IsKeyPressed(space, false);
  input.released = ImGui::IsKeyReleased(space);
  input.down = ImGui::IsKeyDown(space);
  return app::handle_space_bar(app, input);
}

void handle_tuning_shortcuts(app::ControllerApp& app) {
  if (!app.vfo_hovered) return;
  app.environment.repaint.request_repaint_after(std::chrono::milliseconds(150));

  const float wheel = ImGui::GetIO().MouseWheel;
  if (wheel > 0.0f)
    app.set_frequency(static_cast<std::int64_t>(app.vfo().frequency + app.vfo_step));
  if (wheel < 0.0f)
    app.set_frequency(static_cast<std::int64_t>(app.vfo().frequency - app.vfo_step));

  if (!keyboard_is_free()) return;
  const std::uint64_t step_at_start = app.vfo_step;
  const auto* rung = std::find(std::begin(kStepLadder), std::end(kStepLadder), step_at_start);
  const bool on_ladder = rung != std::end(kStepLadder);
  if (key_pressed(ImGuiKey_LeftArrow) && on_ladder && rung + 1 != std::end(kStepLadder))
    app.vfo_step = *(rung + 1);
  if (key_pressed(ImGuiKey_RightArrow) && on_ladder && rung != std::begin(kStepLadder))
    app.vfo_step = *(rung - 1);
  if (key_pressed(ImGuiKey_UpArrow))
    app.set_frequency(static_cast<std::int64_t>(app.vfo().frequency + app.vfo_step));
  if (key_pressed(ImGuiKey_DownArrow))
    app.set_frequency(static_cast<std::int64_t>(app.vfo().frequency - app.vfo_step));
}

}  // namespace veltrona::gui
