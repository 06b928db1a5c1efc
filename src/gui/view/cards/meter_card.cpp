// The meter card: the S-meter while receiving; power, SWR, ALC and compression while keyed.
#include "veltrona/gui/cards/meter_card.hpp"

#include <imgui.h>

#include "veltrona/gui/cards/meter_readings.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/meter_bar.hpp"

namespace veltrona::gui {

namespace {

// Shown in place of every value while disconnected.
constexpr const char* kNoReading = "—";

// Offline, a meter reads "—" in the theme's disabled-text colour, label too, its bar unlit: the
// last reading received is no longer the radio's.
void meter(const char* label, const MeterReading& live_reading, bool live, const Fonts& fonts) {
  // Read from the current style on each call, so it follows the theme in use.
  const ImVec4 greyed = ImGui::GetStyle().Colors[ImGuiCol_TextDisabled];
  const char* value = live ? live_reading.value_text.c_str() : kNoReading;
  ImGui::PushFont(fonts.bold_11);
  ImGui::TextColored(live ? palette::kLightText.vec4() : greyed, "%s", label);
  const float value_width = ImGui::CalcTextSize(value).x;
  // The value's own width is measured first so its right edge meets the card's.
  same_line_right_aligned(value_width);
  ImGui::TextColored(live ? live_reading.colour.vec4() : greyed, "%s", value);
  ImGui::PopFont();
  vertical_gap(2.0f);
  // Offline, zero segments are lit rather than the stale fraction.
  meter_bar(live ? lit_segments(live_reading.fraction) : 0);
}

}  // namespace

// Only the S-meter while receiving; while ptt_active, six meters in turn, from power out to PA
// current.
void draw_meter_card(const PanelContext& context, float width) {
  const app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  const Card card("##meters_card", width);
  // Zero vertical spacing leaves every gap to vertical_gap. It is popped at the end, before the
  // Card goes out of scope.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 0.0f));
  ImGui::PushFont(fonts.bold);
  ImGui::TextColored(palette::kSectionCaption.vec4(), "MÉTROLOGIE");
  ImGui::PopFont();
  vertical_gap(6.0f);
  // Read once, so every meter in this frame agrees on live or offline.
  const bool live = app.connected();
  if (!app.ptt_active) {
    meter("Indicateur Signal (S-Meter / RX)", s_meter_reading(app.s_meter), live, fonts);
  } else {
    meter("Puissance Émission (PO)", power_reading(app.po_meter), live, fonts);
    vertical_gap(6.0f);
    meter("Rapport d'Ondes Stationnaires (SWR)", swr_reading(app.swr_meter), live, fonts);
    vertical_gap(6.0f);
    meter("Contrôle ALC", alc_reading(app.alc_meter), live, fonts);
    vertical_gap(6.0f);
    meter("Taux de Compression (COMP)", compression_reading(app.comp_meter), live, fonts);
    vertical_gap(6.0f);
    meter("Tension PA (Vd)", voltage_reading(app.vd_meter), live, fonts);
    vertical_gap(6.0f);
    meter("Courant PA (Id)", current_reading(app.id_meter), live, fonts);
  }
  ImGui::PopStyleVar();
}

}  // namespace veltrona::gui
