// The VFO card, top to bottom: heading, the two VFO rows, the readout, the knob, the VFO
// buttons, the mode and data rows.
#include "veltrona/gui/cards/vfo_card.hpp"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "veltrona/app/panel_actions.hpp"
#include "veltrona/app/vfo_rows.hpp"
#include "veltrona/gui/cards/frequency_entry_popup.hpp"
#include "veltrona/gui/cards/frequency_text.hpp"
#include "veltrona/gui/cards/rit_row.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/digit_readout.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/tuning_knob.hpp"
#include "veltrona/gui/widgets/value_buttons.hpp"

namespace veltrona::gui {

namespace {

// The active row gets the online colour as its border and a lighter fill than the idle row.
constexpr FrameLook kActiveRowLook{8.0f, 6.0f, 4.0f, 1.0f, palette::kOnline, Rgb{33, 33, 38}};
constexpr FrameLook kIdleRowLook{8.0f, 6.0f, 4.0f, 1.0f, Rgb{45, 45, 50}, Rgb{18, 18, 22}};
constexpr FrameLook kReadoutLook{14.0f, 18.0f, 6.0f, 3.0f, Rgb{40, 40, 45}, Rgb{5, 12, 8}};
constexpr Rgb kIdleLampCore{80, 80, 85};
constexpr Rgb kLampOutline{30, 30, 35};
constexpr Rgb kActiveWord{0, 255, 0};

// The blinking cursor digit turns dim in every even quarter second.
constexpr double kBlinkPeriod = 0.25;

// The lamp occupies a 12-point square, or the text line height if that is taller. An active lamp
// adds a faint 5.5-point halo under its 3.5-point core.
void lamp(bool active) {
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float line = ImGui::GetTextLineHeight();
  const float height = line > 12.0f ? line : 12.0f;
  ImGui::Dummy(ImVec2(12.0f, height));
  const ImVec2 centre(origin.x + 6.0f, origin.y + height * 0.5f);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  if (active) draw->AddCircleFilled(centre, 5.5f, palette::kOnline.packed(40));
  draw->AddCircleFilled(centre, 3.5f, (active ? palette::kOnline : kIdleLampCore).packed());
  draw->AddCircle(centre, 3.5f, kLampOutline.packed(), 0, 1.0f);
}

// Each call pushes and pops its own font, so the caller's font is unchanged afterwards.
void coloured_text(ImFont* font, Rgb colour, const std::string& text) {
  ImGui::PushFont(font);
  ImGui::TextColored(colour.vec4(), "%s", text.c_str());
  ImGui::PopFont();
}

// Places the next item, `width` wide, against the row's right edge: on the current line when
// `end_room` is left there, else on a line of its own below (a narrow window).
void right_end(float width, float end_room) {
  // SameLine(0, 0) first places the cursor right after the last item, so that the width measured
  // next is the room left on this line.
  ImGui::SameLine(0.0f, 0.0f);
  const float room = ImGui::GetContentRegionAvail().x;
  if (room >= end_room) {
    // The spacing pushes the item to the edge. With 200 points of room and a 40-point item, the
    // spacing is 160.
    ImGui::SameLine(0.0f, room - width);
    return;
  }
  // A new line is started, and the item is indented by the spare width (never a negative amount),
  // so it still ends at the right edge.
  ImGui::NewLine();
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                       std::max(0.0f, ImGui::GetContentRegionAvail().x - width));
}

// One VFO row; returns true when its "Activer" button was clicked.
bool vfo_row(const PanelContext& context, std::uint8_t vfo, float width) {
  const app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  const bool active = app.active_vfo == vfo;
  // `vfo & 1` keeps the index at 0 or 1, whatever value is passed.
  const VfoState& set = app.vfos[vfo & 1];
  bool activate = false;
  // Each row gets its own ID, so rows A and B never clash.
  const Frame row(vfo == 0 ? "##vfo_a" : "##vfo_b", active ? kActiveRowLook : kIdleRowLook, width);
  lamp(active);
  same_line_gap(2.0f);
  coloured_text(fonts.bold_12, active ? palette::kWhite : palette::kGreyText,
                vfo == 0 ? "VFO A" : "VFO B");
  same_line_gap(6.0f);
  coloured_text(fonts.bold_13, palette::kWhite, dotted_frequency(set.frequency) + " MHz");
  ImGui::SameLine();
  coloured_text(fonts.regular_10, palette::kGreyText,
                "[" + app::vfo_mode_label(set) + " / FIL" + std::to_string(set.filter) + "]");
  vfo_role_tag(context, vfo);
  // The row's right end holds "actif" or "Activer", whichever the row is showing; both rows decide
  // with the wider of the two, so that switching VFOs does not change their layout.
  ImGui::PushFont(fonts.italic_10);
  const float word = ImGui::CalcTextSize("actif").x;
  ImGui::PopFont();
  const float button = ImGui::CalcTextSize("Activer").x + ImGui::GetStyle().FramePadding.x * 2;
  // This is the spacing plus the wider of the two words. The row switches to two lines at the same
  // window width whichever VFO is active.
  const float end_room = ImGui::GetStyle().ItemSpacing.x + std::max(word, button);
  if (active) {
    ImGui::PushFont(fonts.italic_10);
    right_end(word, end_room);
    ImGui::TextColored(kActiveWord.vec4(), "actif");
    ImGui::PopFont();
  } else {
    right_end(button, end_room);
    // The click is only returned here; the caller acts on it after the card is closed.
    activate = ImGui::Button("Activer");
  }
  return activate;
}

// Asks for a frame at the start of the next quarter second, so that the cursor blinks on its
// own while the pointer rests over the card.
void schedule_blink(const app::ControllerApp& app, double now) {
  // The wait is until the next multiple of 0.25 s. At now = 1.1: floor(4.4) + 1 = 5, so next =
  // 1.25 and the wait is ceil(150) = 150 ms.
  const double next = (std::floor(now / kBlinkPeriod) + 1.0) * kBlinkPeriod;
  const auto wait =
      std::chrono::milliseconds(static_cast<long long>(std::ceil((next - now) * 1000)));
  app.environment.repaint.request_repaint_after(wait);
}

void readout(const PanelContext& context, float width) {
  app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  const Frame frame("##readout", kReadoutLook, width);
  const std::string form = dotted_frequency(app.vfo().frequency);
  const int digits = frequency_digit_count(app.vfo().frequency);
  int cursor = step_cursor(app.vfo_step, digits);
  const double now = ImGui::GetTime();
  // Whole quarter seconds since start decide the dim state. At now = 0.6, 0.6 / 0.25 = 2.4 gives
  // 2, which is even, so the digit is dim.
  const bool dim = app.vfo_hovered && static_cast<long long>(now / kBlinkPeriod) % 2 == 0;
  // A repaint is asked for only while hovered. Without it the cursor would stay frozen until some
  // other event drew a frame.
  if (app.vfo_hovered) schedule_blink(app, now);
  const DigitReadoutLook look{fonts.bold_36, fonts.regular_36, palette::kReadoutDigit,
                              palette::kReadoutCursor, palette::kReadoutCursorDim};
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(1.0f, 0.0f));
  // A click on a digit moves `cursor`, and the step becomes the one that digit stands for.
  if (digit_readout("##frequency", form, cursor, dim, look))
    app.vfo_step = step_for_digit(cursor, digits);
  // SameLine runs before the pop, so " MHz" follows the digits with the 1-point spacing.
  ImGui::SameLine();
  ImGui::PopStyleVar();
  coloured_text(fonts.regular_22, palette::kReadoutUnit, " MHz");
  vertical_gap(4.0f);
  coloured_text(fonts.italic_11, palette::kReadoutUnit,
                "TUNING STEP: " + std::string(step_name(app.vfo_step)));
}

void knob(app::ControllerApp& app) {
  const float left = ImGui::GetCursorPosX();
  // The knob is centred: the cursor moves right by half the width left over beside the knob.
  ImGui::SetCursorPosX(left + (ImGui::GetContentRegionAvail().x - kKnobWidth) * 0.5f);
  int steps = 0;
  // The change is applied only when the knob reports some motion. steps × vfo_step is added in
  // signed 64-bit: at 7 100 000 with a step of 1 000 and −3 steps, the new frequency is 7 097 000.
  if (tuning_knob("##knob", app.knob_angle, app.knob_drag_rest, steps) && steps != 0) {
    app.set_frequency(static_cast<std::int64_t>(app.vfo().frequency) +
                      static_cast<std::int64_t>(steps) * static_cast<std::int64_t>(app.vfo_step));
  }
}

void vfo_buttons(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  // Three buttons with two 6-point gaps fill the width. With 300 points available, each button is
  // (300 − 12) / 3 = 96.
  const float width = (ImGui::GetContentRegionAvail().x - 12.0f) / 3.0f;
  if (panel_button("A / B", false, palette::kBandBlue, width, 22.0f, context.fonts)) swap_vfo(app);
  ImGui::SameLine();
  if (panel_button("A = B", false, palette::kBandBlue, width, 22.0f, context.fonts))
    equalize_vfo(app);
  ImGui::SameLine();
  if (panel_button("SPLIT", app.split_active, palette::kOffline, width, 22.0f, context.fonts))
    toggle_split(app);
}

constexpr ValueButton<Mode> kFirstModeRow[] = {
    {"LSB", Mode::Lsb}, {"USB", Mode::Usb}, {"CW", Mode::Cw}};
constexpr ValueButton<Mode> kSecondModeRow[] = {{"AM", Mode::Am}, {"FM", Mode::Fm}};
constexpr ValueButton<Mode> kThirdModeRow[] = {
    {"RTTY", Mode::Rtty}, {"CW-R", Mode::CwR}, {"RTTY-R", Mode::RttyR}};

// All three rows share the local `mode`. A click in any row writes it, and only that row's
// select_mode call applies it.
void mode_rows(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  coloured_text(context.fonts.bold, palette::kSectionCaption, "MODE & DATA");
  vertical_gap(6.0f);
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const ValueButtonsLook look{palette::kModeBlue, (ImGui::GetContentRegionAvail().x - 12.0f) / 3.0f,
                              20.0f, spacing + 4.0f};
  Mode mode = app.vfo().mode;
  if (value_buttons<Mode>(kFirstModeRow, mode, look, context.fonts)) select_mode(app, mode);
  vertical_gap(6.0f);
  if (value_buttons<Mode>(kSecondModeRow, mode, look, context.fonts)) select_mode(app, mode);
  // The DATA button takes the third cell of the AM / FM row, with the same gap as the mode
  // buttons.
  ImGui::SameLine(0.0f, look.gap);
  if (panel_button("DATA (D)", app.vfo().data_mode, palette::kTeal, look.width, look.height,
                   context.fonts))
    toggle_data_mode(app);
  vertical_gap(6.0f);
  if (value_buttons<Mode>(kThirdModeRow, mode, look, context.fonts)) select_mode(app, mode);
}

}  // namespace

void draw_vfo_card(const PanelContext& context, float width) {
  app::ControllerApp& app = context.app;
  // Activation is held until the card is closed, so both rows in this frame are drawn with the
  // same active VFO.
  std::optional<std::uint8_t> activate;
  bool readout_double_clicked = false;
  {
    const Card card("##vfo_card", width);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 0.0f));
    const float inner = ImGui::GetContentRegionAvail().x;
    coloured_text(context.fonts.bold, palette::kLightText, "ETAT DOUBLE VFO");
    vertical_gap(5.0f);
    if (vfo_row(context, 0, inner)) activate = 0;
    vertical_gap(4.0f);
    if (vfo_row(context, 1, inner)) activate = 1;
    vertical_gap(8.0f);
    readout(context, inner);
    // Over the readout's frame, digits included (the first click of the two chose a step).
    readout_double_clicked = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenOverlapped |
                                                  ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
                             ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    vertical_gap(6.0f);
    draw_rit_row(context, inner);
    vertical_gap(8.0f);
    knob(app);
    vertical_gap(10.0f);
    horizontal_separator(6.0f);
    vfo_buttons(context);
    vertical_gap(8.0f);
    horizontal_separator(6.0f);
    mode_rows(context);
    ImGui::PopStyleVar();
  }
  // This is used by readout on the next frame to decide whether to blink.
  app.vfo_hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  // The popup is handled outside the card. It is given this frame's double-click on the readout.
  frequency_entry_popup(context, readout_double_clicked);
  if (activate) activate_vfo(app, *activate);
}

}  // namespace veltrona::gui
