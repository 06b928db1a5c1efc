// Space bar, wheel and arrow keys. Keying needs the pointer over the window and no text entry
// being edited; a transmitter keyed by the space bar is released as soon as the key is no
// longer down, wherever the pointer is and even when the window lost focus (which clears keys).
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

void key_transmitter(app::ControllerApp& app, bool on) {
  app.last_user_action = app::Clock::now();
  app.ptt_active = on;
  app.send_command(comm::command::SetPtt{on});
}

}  // namespace

bool handle_push_to_talk(app::ControllerApp& app) {
  const int space = ImGui::GetKeyIndex(ImGuiKey_Space);
  const bool may_key = keyboard_is_free() && pointer_over_window();

  if (app.tx_lock) {
    if (!may_key || !ImGui::IsKeyPressed(space, true)) return false;
    key_transmitter(app, !app.ptt_active);
    app.ptt_keyed_by_space = false;
    return true;
  }

  bool changed = false;
  if (may_key && ImGui::IsKeyPressed(space, true) && !app.ptt_active) {
    key_transmitter(app, true);
    app.ptt_keyed_by_space = true;
    changed = true;
  }
  // A transmit-state reply the radio sent before it took the keying can clear `ptt_active`
  // while the space bar is still held (the next reply sets it again): what the space bar keyed
  // is released when it is let go, whatever the radio said meanwhile.
  const bool released = app.ptt_active && ImGui::IsKeyReleased(space);
  const bool space_let_go = app.ptt_keyed_by_space && !ImGui::IsKeyDown(space);
  if (released || space_let_go) {
    key_transmitter(app, false);
    app.ptt_keyed_by_space = false;
    changed = true;
  }
  return changed;
}

void handle_tuning_shortcuts(app::ControllerApp& app) {
  if (!app.vfo_hovered) return;
  app.environment.repaint.request_repaint_after(std::chrono::milliseconds(150));

  const float wheel = ImGui::GetIO().MouseWheel;
  if (wheel > 0.0f) app.set_frequency(static_cast<std::int64_t>(app.frequency + app.vfo_step));
  if (wheel < 0.0f) app.set_frequency(static_cast<std::int64_t>(app.frequency - app.vfo_step));

  if (!keyboard_is_free()) return;
  const std::uint64_t step_at_start = app.vfo_step;
  const auto* rung = std::find(std::begin(kStepLadder), std::end(kStepLadder), step_at_start);
  const bool on_ladder = rung != std::end(kStepLadder);
  if (key_pressed(ImGuiKey_LeftArrow) && on_ladder && rung + 1 != std::end(kStepLadder))
    app.vfo_step = *(rung + 1);
  if (key_pressed(ImGuiKey_RightArrow) && on_ladder && rung != std::begin(kStepLadder))
    app.vfo_step = *(rung - 1);
  if (key_pressed(ImGuiKey_UpArrow))
    app.set_frequency(static_cast<std::int64_t>(app.frequency + app.vfo_step));
  if (key_pressed(ImGuiKey_DownArrow))
    app.set_frequency(static_cast<std::int64_t>(app.frequency - app.vfo_step));
}

}  // namespace veltrona::gui
