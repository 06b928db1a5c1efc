// The receiver card: three captioned rows of value buttons, a separator, four toggles. The
// buttons' widths come from the width available at the top of the card.
#include "veltrona/gui/cards/receiver_card.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "veltrona/filter_width.hpp"

#include "veltrona/app/panel_actions.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/value_buttons.hpp"

namespace veltrona::gui {

namespace {

// Each row starts with a caption cell this wide, so the value buttons of all three rows begin at
// the same x.
constexpr float kCaptionWidth = 54.0f;
constexpr float kButtonHeight = 22.0f;

// The second field of each entry is the value written into the bound variable when that button is
// clicked. Filter numbers run 1 to 3, and the preamp's "OFF" is 0.
constexpr ValueButton<std::uint8_t> kFilters[] = {{"FIL1", 1}, {"FIL2", 2}, {"FIL3", 3}};
constexpr ValueButton<std::uint8_t> kPreamps[] = {{"OFF", 0}, {"AMP1", 1}, {"AMP2", 2}};
// AGC values start at 1, like the filters: FAST 1, MID 2, SLOW 3.
constexpr ValueButton<std::uint8_t> kAgcs[] = {{"FAST", 1}, {"MID", 2}, {"SLOW", 3}};

// The caption cell: its text vertically centred in kCaptionWidth × kButtonHeight.
void caption_cell(const char* text) {
  // The origin is taken before the Dummy reserves the cell, so the text is drawn inside the
  // reserved space without adding another item.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(kCaptionWidth, kButtonHeight));
  const float text_height = ImGui::GetTextLineHeight();
  // The text is offset by half the spare height. With a 14-point line it sits (22 − 14) / 2 = 4
  // points down, level with the 22-point buttons beside it.
  ImGui::GetWindowDrawList()->AddText(
      ImVec2(origin.x, origin.y + (kButtonHeight - text_height) * 0.5f),
      ImGui::GetColorU32(ImGuiCol_Text), text);
  // This leaves the row's buttons on the caption's line.
  ImGui::SameLine();
}

// One on/off button: its label, the ControllerApp flag it reads to show its state, its lit colour,
// and the toggle sent when it is clicked.
struct Toggle {
  const char* text;
  bool app::ControllerApp::*field;
  Rgb colour;
  app::ReceiverToggle which;
};

// The notches, by their rows in the control table.
struct NotchToggle {
  // `control` selects the row whose label names the button, and it is also the control changed on
  // click. `field` is the flag that shows its state.
  comm::ControlId control;
  bool app::ControllerApp::*field;
};
constexpr NotchToggle kNotches[] = {
    {comm::ControlId::ManualNotch, &app::ControllerApp::manual_notch},
    {comm::ControlId::AutoNotch, &app::ControllerApp::auto_notch},
};

// "2.4 kHz", "500 Hz", "10 kHz"; "fixe" in FM.
std::string width_text(Mode mode, std::uint8_t number) {
  // A missing width falls back on the mode. "—" is shown when the mode has adjustable widths but
  // this number has none; "fixe" is shown otherwise.
  const auto hz = filter_width_hz(mode, number);
  if (!hz) return highest_filter_width(mode) ? "—" : "fixe";
  if (*hz < 1000) return std::to_string(*hz) + " Hz";
  // Tenths are cut, not rounded: 2400 Hz gives "2" and 4, so "2.4 kHz"; 2450 Hz also gives "2.4
  // kHz"; 10000 Hz gives tenths 0, so "10 kHz".
  const std::string whole = std::to_string(*hz / 1000);
  const unsigned tenths = *hz % 1000 / 100;
  return (tenths == 0 ? whole : whole + "." + std::to_string(tenths)) + " kHz";
}

// "Largeur:", then narrower, the width, wider: the filter width row.
void width_row(app::ControllerApp& app, float cell_width, float gap, const Fonts& fonts) {
  caption_cell("Largeur:");
  // A mode with no highest width has no adjustable filter, so both step buttons stay drawn but do
  // nothing.
  const bool adjustable = highest_filter_width(app.vfo().mode).has_value();
  // panel_button comes first in the `&&` so the button is always drawn. Putting `adjustable` first
  // would hide the button in fixed-width modes.
  if (panel_button("−##narrower", false, palette::kFilterViolet, cell_width, kButtonHeight,
                   fonts) &&
      adjustable)
    app::step_filter_width(app, -1);
  ImGui::SameLine(0.0f, gap);
  // The width is the radio's own, never stored: offline there is none to show.
  const std::string text = app.connected() ? width_text(app.vfo().mode, app.filter_width) : "—";
  // The middle cell is a Dummy of button size, and the text is centred in it by hand, so it lines
  // up with the buttons on each side.
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  ImGui::Dummy(ImVec2(cell_width, kButtonHeight));
  const ImVec2 size = ImGui::CalcTextSize(text.c_str());
  ImGui::GetWindowDrawList()->AddText(
      ImVec2(origin.x + (cell_width - size.x) * 0.5f, origin.y + (kButtonHeight - size.y) * 0.5f),
      ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
  ImGui::SameLine(0.0f, gap);
  if (panel_button("+##wider", false, palette::kFilterViolet, cell_width, kButtonHeight, fonts) &&
      adjustable)
    app::step_filter_width(app, +1);
}

// The four buttons form a 2 × 2 grid: odd indices join the line of the one before them.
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
  // The vertical spacing is set to 0 so the space between rows comes only from the vertical_gap
  // calls. The function has no early return, so the pop at its end is always reached.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 0.0f));
  const float available = ImGui::GetContentRegionAvail().x;
  // There are three buttons beside the caption. With 300 points available: (300 − 54 − 12) / 3 − 2
  // = 76. The 10-point floor keeps widths positive on a very narrow card.
  const float choice_width = std::max((available - kCaptionWidth - 12.0f) / 3.0f - 2.0f, 10.0f);
  // Two toggles per line: (300 − 6) / 2 − 2 = 145 for 300 points available.
  const float toggle_width = std::max((available - 6.0f) / 2.0f - 2.0f, 10.0f);

  ImGui::PushFont(fonts.bold);
  ImGui::TextColored(palette::kSectionCaption.vec4(), "FILTRES & RÉCEPTION");
  ImGui::PopFont();
  vertical_gap(8.0f);

  // This reads the 6-point spacing pushed above.
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // value_buttons writes the clicked value into this local copy. The app changes only through
  // select_filter, and only on a click.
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

  // The extra gap comes before index 2 because that index starts the second line.
  for (std::size_t i = 0; i < std::size(kToggles); ++i) {
    const Toggle& toggle = kToggles[i];
    if (i % 2 == 1) ImGui::SameLine();
    if (i == 2) vertical_gap(6.0f);
    if (panel_button(toggle.text, app.*toggle.field, toggle.colour, toggle_width, kButtonHeight,
                     fonts))
      toggle_receiver(app, toggle.which);
  }
  vertical_gap(6.0f);
  for (const NotchToggle& notch : kNotches) {
    // Comparing addresses leaves only the first notch on a fresh line.
    if (&notch != &kNotches[0]) ImGui::SameLine();
    const comm::RadioControl& row = comm::control(notch.control);
    if (panel_button(row.label.data(), app.*notch.field, palette::kTeal, toggle_width,
                     kButtonHeight, fonts))
      app::change_control(app, notch.control, app.*notch.field ? 0 : 1);
  }
  vertical_gap(6.0f);
  // The tuner's matching: the radio transmits a carrier until it reports the tuner on or off.
  if (panel_button(app.tuning ? "Accord…###tune" : "TUNE###tune", app.tuning, palette::kTunerAmber,
                   available, kButtonHeight, fonts) &&
      !app.tuning)
    app::start_tune(app);
  vertical_gap(6.0f);
  // The width row reuses the choice width, so its three cells line up with the filter buttons
  // above.
  width_row(app, choice_width, gap, fonts);
  ImGui::PopStyleVar();
}

}  // namespace veltrona::gui
