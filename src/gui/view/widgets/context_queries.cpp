// Reads Dear ImGui's internal context state for the window host and the interface harness.
#include "veltrona/gui/widgets/context_queries.hpp"

#include <imgui_internal.h>

#include <string>

namespace veltrona::gui {

ImGuiID active_item(const ImGuiContext& context) {
  return context.ActiveId;
}
ImGuiID hovered_item(const ImGuiContext& context) {
  return context.HoveredId;
}

ImGuiID item_id(std::string_view window_name, std::initializer_list<std::string_view> path) {
  ImGuiID id = ImHashStr(window_name.data(), window_name.size(), 0);
  for (std::string_view label : path)
    id = ImHashStr(label.data(), label.size(), id);
  return id;
}

std::optional<float> seconds_until_cursor_blink(const ImGuiContext& context) {
  const ImGuiInputTextState& state = context.InputTextState;
  if (!context.IO.ConfigInputTextCursorBlink || state.ID == 0 || context.ActiveId != state.ID)
    return std::nullopt;
  // Dear ImGui shows the cursor while the timer is negative (just after typing) and then for
  // the first 0.8 s of every 1.2 s period; the margin lands the frame past the edge.
  constexpr float kMargin = 0.01f;
  const float timer = state.CursorAnim;
  if (timer <= 0.0f) return 0.8f - timer + kMargin;
  const float phase = ImFmod(timer, 1.2f);
  return (phase <= 0.8f ? 0.8f - phase : 1.2f - phase) + kMargin;
}

std::optional<float> seconds_until_settings_save(const ImGuiContext& context) {
  if (context.SettingsDirtyTimer <= 0.0f || context.IO.IniFilename == nullptr) return std::nullopt;
  return context.SettingsDirtyTimer;
}

void mark_settings_dirty(ImGuiContext& context) {
  if (context.SettingsDirtyTimer <= 0.0f) context.SettingsDirtyTimer = context.IO.IniSavingRate;
}

}  // namespace veltrona::gui
