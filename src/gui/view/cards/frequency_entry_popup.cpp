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
  if (opening) ImGui::SetKeyboardFocusHere();
  ImGui::SetNextItemWidth(kFieldWidth);
  const bool entered =
      ImGui::InputTextWithHint("##typed_frequency", "7.074 · 7074 · 7074,5 k · 14.074.000",
                               buffer.data(), buffer.size(), ImGuiInputTextFlags_EnterReturnsTrue);
  entry.typed = buffer.data();
  if (ImGui::IsItemEdited()) entry.refusal.clear();
  if (entered) app::enter_typed_frequency(app);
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
