// The frequency entry popup: the keys that open it, its text field, its refusal line.
#include "veltrona/gui/cards/frequency_entry_popup.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>

#include "veltrona/app/frequency_entry.hpp"
#include "veltrona/gui/palette.hpp"

namespace veltrona::gui {

namespace {

constexpr const char* kPopupId = "##frequency_entry";
// Far more than any frequency's form ("14.074.000", "7074,5 kHz").
constexpr std::size_t kEntryLength = 32;
constexpr float kFieldWidth = 220.0f;

// The digits typed in this frame while the pointer is over the card, and whether Enter was.
struct Typing {
  std::string digits;
  bool enter = false;
};
Typing typing_over_card(const app::ControllerApp& app) {
  Typing typing;
  const ImGuiIO& io = ImGui::GetIO();
  if (!app.vfo_hovered || io.WantTextInput) return typing;
  for (const ImWchar c : io.InputQueueCharacters)
    if (c >= '0' && c <= '9') typing.digits += static_cast<char>(c);
  typing.enter = ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter), false) ||
                 ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter), false);
  return typing;
}

// The field takes focus with its text selected and its cursor at the start: the next key would
// replace, or go before, the digit that opened it. The first time the field runs as the active
// item the cursor goes to the end, with nothing selected.
int place_cursor_at_end_once(ImGuiInputTextCallbackData* data) {
  bool& placed = *static_cast<bool*>(data->UserData);
  if (!placed) {
    data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
    placed = true;
  }
  return 0;
}

}  // namespace

void frequency_entry_popup(const PanelContext& context, bool readout_double_clicked) {
  app::ControllerApp& app = context.app;
  app::FrequencyEntry& entry = app.frequency_entry;
  const Typing typing = typing_over_card(app);
  const bool opening =
      !entry.open && (readout_double_clicked || !typing.digits.empty() || typing.enter);
  if (opening) {
    entry = {true, typing.digits, {}};
    ImGui::OpenPopup(kPopupId);
  }
  if (!ImGui::BeginPopup(kPopupId)) {
    // Closed by a click elsewhere: what was typed is dropped.
    if (!opening) entry = {};
    return;
  }
  ImGui::TextColored(palette::kSectionCaption.vec4(), "Fréquence (MHz, ou kHz avec k) :");
  std::array<char, kEntryLength + 1> buffer{};
  std::copy_n(entry.typed.data(), std::min(entry.typed.size(), kEntryLength), buffer.data());
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const ImGuiID cursor_placed = ImGui::GetID("##cursor_placed");
  if (opening) {
    ImGui::SetKeyboardFocusHere();
    storage.SetBool(cursor_placed, false);
  }
  bool placed = storage.GetBool(cursor_placed, false);
  ImGui::SetNextItemWidth(kFieldWidth);
  const bool entered = ImGui::InputTextWithHint(
      "##typed_frequency", "7.074 · 7074 · 7074,5 k · 14.074.000", buffer.data(), buffer.size(),
      ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackAlways,
      place_cursor_at_end_once, &placed);
  storage.SetBool(cursor_placed, placed);
  entry.typed = buffer.data();
  if (ImGui::IsItemEdited()) entry.refusal.clear();
  if (entered) {
    app::enter_typed_frequency(app);
    // Refused: the field keeps the keyboard (Enter let go of it), its text selected for a retry.
    if (entry.open) ImGui::SetKeyboardFocusHere(-1);
  }
  if (!entry.refusal.empty()) {
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kFieldWidth);
    ImGui::TextColored(palette::kWarning.vec4(), "%s", entry.refusal.c_str());
    ImGui::PopTextWrapPos();
  }
  ImGui::TextColored(palette::kGreyText.vec4(), "Entrée : accorder · Échap : annuler");
  if (!entry.open || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
    entry = {};
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace veltrona::gui
