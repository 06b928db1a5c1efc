// The floating window "Manipulateur CW". Speed and pitch are shown as the radio shows them (WPM,
// Hz); a message is stored when its field is left after an edit, and sent by its button.
#include "veltrona/gui/windows/cw_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "veltrona/app/cw_keyer.hpp"
#include "veltrona/bounded_text.hpp"
#include "veltrona/cw_scales.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/value_buttons.hpp"

namespace veltrona::gui {

namespace {

using comm::ControlId;

constexpr Rgb kBreakInAmber{255, 193, 7};
constexpr Rgb kSendGreen{46, 125, 50};
constexpr Rgb kStopRed{200, 40, 40};
constexpr float kLabelWidth = 90.0f;
constexpr float kSendWidth = 44.0f;
constexpr float kRowHeight = 22.0f;

// The three break-in buttons; the value of the one chosen is sent as the BreakIn control's level.
constexpr std::array<ValueButton<std::uint8_t>, 3> kBreakIn = {{
    {"OFF", 0},
    {"SEMI", 1},
    {"FULL", 2},
}};

// SameLine(kLabelWidth) starts the next widget 90 points from the window's left, so every control
// lines up after its caption whatever the caption's length.
void caption(const char* text) {
  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(palette::kLightText.vec4(), "%s", text);
  ImGui::SameLine(kLabelWidth);
}

// A slider in the radio's own unit; the level sent is the one nearest to the value chosen.
void keyer_slider(app::ControllerApp& app, ControlId id, const char* label, unsigned value,
                  ValueRange range, unsigned step, const char* format,
                  std::uint8_t (*to_level)(unsigned)) {
  caption(label);
  ImGui::SetNextItemWidth(-1.0f);
  int shown = static_cast<int>(value);
  // "##" hides the label inside the slider and keeps each slider's ID distinct, since the visible
  // caption is drawn separately.
  const std::string slider_id = std::string("##") + label;
  // Returns unless the slider changed this frame; AlwaysClamp keeps typed values within the range.
  if (!ImGui::SliderInt(slider_id.c_str(), &shown, static_cast<int>(range.lowest),
                        static_cast<int>(range.highest), format, ImGuiSliderFlags_AlwaysClamp))
    return;
  // Rounds to the nearest multiple of step, with halves going up: step 10 turns 604 into 600 and
  // 605 into 610, and step 1 leaves the value as it is.
  const unsigned chosen = (static_cast<unsigned>(shown) + step / 2) / step * step;
  const std::uint8_t level = to_level(chosen);
  // Sent only when the level differs from the stored one, so a drag that stays within one level
  // sends nothing.
  if (level != comm::control_value(app, comm::control(id))) app::set_keyer_control(app, id, level);
}

void message_row(app::ControllerApp& app, std::size_t slot, const Fonts& fonts) {
  // slot counts from 1, so messages[slot - 1] is its text and "M1" is the first button. PushID
  // keeps the rows' widget IDs apart.
  ImGui::PushID(static_cast<int>(slot));
  char send[8];
  std::snprintf(send, sizeof send, "M%zu", slot);
  std::string& text = app.cw.messages[slot - 1];
  // Sends the text as it stands in the field, even if it has not been stored yet.
  if (panel_button(send, false, kSendGreen, kSendWidth, kRowHeight, fonts))
    (void)app::send_cw_message(app, text);
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("Envoyer le message %zu", slot);
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-1.0f);
  // The radio's keyer memories hold 70 characters; the field does not take more.
  std::array<char, app::kCwMessageLength + 1> buffer{};
  // The buffer starts zeroed. As long as utf8_prefix_length stays within kCwMessageLength, the
  // last byte remains the terminator; a longer stored text shows only that prefix.
  std::copy_n(text.data(), utf8_prefix_length(text, app::kCwMessageLength), buffer.data());
  if (ImGui::InputTextWithHint("##text", "A-Z 0-9 / ? . - , : ' ( ) = + \" @ ^", buffer.data(),
                               buffer.size()))
    text = buffer.data();
  if (ImGui::IsItemDeactivatedAfterEdit()) (void)app::store_cw_message(app, slot, text);
  ImGui::PopID();
}

}  // namespace

void draw_cw_window(const PanelContext& context, bool& open) {
  app::ControllerApp& app = context.app;
  ImGui::TextColored(palette::kSectionCaption.vec4(), "MANIPULATEUR DE LA RADIO");
  ImGui::Dummy(ImVec2(0.0f, 2.0f));
  keyer_slider(app, ControlId::KeyerSpeed, "Vitesse", keyer_speed_wpm(app.keyer_speed),
               kKeyerSpeedWpm, 1, "%d WPM", keyer_speed_level);
  keyer_slider(app, ControlId::CwPitch, "Tonalité", cw_pitch_hz(app.cw_pitch), kCwPitchHz,
               kCwPitchStepHz, "%d Hz", cw_pitch_level);
  caption("Break-in");
  std::uint8_t break_in = app.break_in;
  // Three equal buttons share the row's width, less 12 points for the two 6-point gaps given to
  // value_buttons.
  const float width = (ImGui::GetContentRegionAvail().x - 12.0f) / 3.0f;
  if (value_buttons<std::uint8_t>(kBreakIn, break_in, {kBreakInAmber, width, kRowHeight, 6.0f},
                                  context.fonts))
    app::set_keyer_control(app, ControlId::BreakIn, break_in);

  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  ImGui::Separator();
  ImGui::TextColored(palette::kSectionCaption.vec4(), "MESSAGES");
  // Only a warning: the message buttons still work in other modes.
  if (app.vfo().mode != Mode::Cw)
    ImGui::TextColored(palette::kWarning.vec4(), "La radio n'envoie qu'en mode CW");
  for (std::size_t slot = 1; slot <= database::kCwMessageCount; ++slot)
    message_row(app, slot, context.fonts);

  ImGui::Dummy(ImVec2(0.0f, 4.0f));
  if (panel_button("STOP", true, kStopRed, ImGui::GetContentRegionAvail().x, 26.0f, context.fonts))
    app::stop_cw_message(app);
  if (!app.cw.status.empty()) {
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextColored(
        (app.cw.status_is_error ? palette::kWarning : palette::kStatusMessage).vec4(), "%s",
        app.cw.status.c_str());
    ImGui::PopTextWrapPos();
  }
  if (centred_button("Fermer")) open = false;
}

}  // namespace veltrona::gui
