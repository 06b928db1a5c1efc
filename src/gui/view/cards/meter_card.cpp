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

void meter(const char* label, const MeterReading& reading, const Fonts& fonts) {
  ImGui::PushFont(fonts.bold_11);
  ImGui::TextColored(palette::kLightText.vec4(), "%s", label);
  const float value_width = ImGui::CalcTextSize(reading.value_text.c_str()).x;
  same_line_right_aligned(value_width);
  ImGui::TextColored(reading.colour.vec4(), "%s", reading.value_text.c_str());
  ImGui::PopFont();
  vertical_gap(2.0f);
  meter_bar(lit_segments(reading.fraction));
}

}  // namespace

void draw_meter_card(const PanelContext& context, float width) {
  const app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  const Card card("##meters_card", width);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(6.0f, 0.0f));
  ImGui::PushFont(fonts.bold);
  ImGui::TextColored(palette::kSectionCaption.vec4(), "MÉTROLOGIE");
  ImGui::PopFont();
  vertical_gap(6.0f);
  if (!app.ptt_active) {
    meter("Indicateur Signal (S-Meter / RX)", s_meter_reading(app.s_meter), fonts);
  } else {
    meter("Puissance Émission (PO)", power_reading(app.po_meter), fonts);
    vertical_gap(6.0f);
    meter("Rapport d'Ondes Stationnaires (SWR)", swr_reading(app.swr_meter), fonts);
    vertical_gap(6.0f);
    meter("Contrôle ALC", alc_reading(app.alc_meter), fonts);
    vertical_gap(6.0f);
    meter("Taux de Compression (COMP)", compression_reading(app.comp_meter), fonts);
    vertical_gap(6.0f);
    meter("Tension PA (Vd)", voltage_reading(app.vd_meter), fonts);
    vertical_gap(6.0f);
    meter("Courant PA (Id)", current_reading(app.id_meter), fonts);
  }
  ImGui::PopStyleVar();
}

}  // namespace veltrona::gui
