// The receiver card: three captioned rows of value buttons, a separator, four toggles. The
// buttons' widths come from the width available at the top of the card.
#include "veltrona/gui/cards/receiver_card.hpp"

#include <imgui.h>

#include <algorithm>

#include "veltrona/app/panel_actions.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/value_buttons.hpp"

namespace veltrona::gui {

namespace {

constexpr float kCaptionWidth = 54.0f;
constexpr float kButtonHeight = 22.0f;

constexpr ValueButton<std::uint8_t> kFilters[] = {{"FIL1", 1}, {"FIL2", 2}, {"FIL3", 3}};
constexpr ValueButton<std::uint8_t> kPreamps[] = {{"OFF", 0}, {"AMP1", 1}, {"AMP2", 2}};
constexpr ValueButton<std::uint8_t> kAgcs[] = {{"FAST", 1}, {"MID", 2}, {"SLOW", 3}};

// The caption cell: its text vertically centred in kCaptionWidth × kButtonHeight.
void caption_cell(const char* text) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(kCaptionWidth, kButtonHeight));
  const float text_height = ImGui::GetTextLineHeight();
  ImGui::GetWindowDrawList()->AddText(
      ImVec2(origin.x, origin.y + (kButtonHeight - text_height) * 0.5f),
      ImGui::GetColorU32(ImGuiCol_Text), text);
  ImGui::SameLine();
}

struct Toggle {
  const char* text;
  bool app::ControllerApp::*field;
  Rgb colour;
  app::ReceiverToggle which;
};

constexpr Toggle kToggles[] = {
    {"NOISE BLANKER", &app::ControllerApp::noise_blanker, palette::kTeal,
     app::ReceiverToggle::NoiseBlanker},
    {"NOISE REDUCTION", &app::ControllerApp::noise_reduction, palette::kTeal,
     app::ReceiverToggle::NoiseReduction},
    {"ATT 20dB", &app::ControllerApp::attenuator, palette::kAttenuatorPink,
     app::ReceiverToggle::Attenuator},
    {"TUNER INT.", &app::ControllerApp::tuner, palette::kTunerAmber, app::ReceiverToggle::Tuner},
};

}  // namespace

void draw_receiver_card(const PanelContext& context, float width) {
  app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  const Card card("##rx_card", width);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 0.0f));
  const float available = ImGui::GetContentRegionAvail().x;
  const float choice_width = std::max((available - kCaptionWidth - 12.0f) / 3.0f - 2.0f, 10.0f);
  const float toggle_width = std::max((available - 6.0f) / 2.0f - 2.0f, 10.0f);

  ImGui::PushFont(fonts.bold);
  ImGui::TextColored(palette::kSectionCaption.vec4(), "FILTRES & RÉCEPTION");
  ImGui::PopFont();
  vertical_gap(8.0f);

  const float gap = ImGui::GetStyle().ItemSpacing.x;
  std::uint8_t filter = app.vfo().filter;
  caption_cell("Filtre:");
  if (value_buttons<std::uint8_t>(
          kFilters, filter, {palette::kFilterViolet, choice_width, kButtonHeight, gap}, fonts))
    select_filter(app, filter);
  vertical_gap(6.0f);
  std::uint8_t preamp = app.preamp;
  caption_cell("P.AMP:");
  if (value_buttons<std::uint8_t>(
          kPreamps, preamp, {palette::kPreampOrange, choice_width, kButtonHeight, gap}, fonts))
    select_preamp(app, preamp);
  vertical_gap(6.0f);
  std::uint8_t agc = app.agc;
  caption_cell("AGC:");
  if (value_buttons<std::uint8_t>(kAgcs, agc,
                                  {palette::kAgcGreen, choice_width, kButtonHeight, gap}, fonts))
    select_agc(app, agc);

  vertical_gap(8.0f);
  horizontal_separator(6.0f);
  vertical_gap(8.0f);

  for (std::size_t i = 0; i < std::size(kToggles); ++i) {
    const Toggle& toggle = kToggles[i];
    if (i % 2 == 1) ImGui::SameLine();
    if (i == 2) vertical_gap(6.0f);
    if (panel_button(toggle.text, app.*toggle.field, toggle.colour, toggle_width, kButtonHeight,
                     fonts))
      toggle_receiver(app, toggle.which);
  }
  ImGui::PopStyleVar();
}

}  // namespace veltrona::gui
