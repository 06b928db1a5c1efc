// The three columns of the main panel. Cards not built yet stand as titled placeholders; the
// left column's first card is the VFO card, whose hover enables wheel and arrow tuning.
#include "veltrona/gui/main_panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

namespace {

constexpr float kCardGap = 10.0f;

// A card with only its title; returns whether the pointer is over it.
bool placeholder_card(const char* id, const char* title, float width, float height,
                      const Fonts& fonts) {
  bool hovered = false;
  {
    const Card card(id, width);
    ImGui::PushFont(fonts.bold_13);
    ImGui::TextColored(Rgb{200, 200, 205}.vec4(), "%s", title);
    ImGui::PopFont();
    ImGui::Dummy(ImVec2(0.0f, height));
  }
  hovered = ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem);
  return hovered;
}

void gap() {
  ImGui::Dummy(ImVec2(0.0f, kCardGap));
}

}  // namespace

float main_column_width(float available_width) {
  return std::max(0.0f, (available_width - 52.0f) / 3.0f);
}

void draw_main_panel(app::ControllerApp& app, const Fonts& fonts, UtcTimeOfDay utc) {
  (void)utc;  // the station finder's header will show it
  ImGui::BeginChild("##main_scroll", ImVec2(0.0f, 0.0f), false);
  const float width = main_column_width(ImGui::GetContentRegionAvail().x);

  ImGui::BeginGroup();
  app.vfo_hovered = placeholder_card("##vfo_card", "VFO", width, 260.0f, fonts);
  gap();
  placeholder_card("##tx_card", "ÉMISSION", width, 60.0f, fonts);
  ImGui::EndGroup();

  vertical_separator(6.0f);
  ImGui::BeginGroup();
  placeholder_card("##rx_card", "FILTRES & RÉCEPTION", width, 200.0f, fonts);
  gap();
  placeholder_card("##meters_card", "MESURES", width, 160.0f, fonts);
  ImGui::EndGroup();

  vertical_separator(6.0f);
  ImGui::BeginGroup();
  placeholder_card("##notebook_card", "BANDES / MEM. / EIBI", width, 220.0f, fonts);
  gap();
  placeholder_card("##stations_card", "STATIONS PROBABLES", width, 180.0f, fonts);
  ImGui::EndGroup();

  ImGui::EndChild();
}

}  // namespace veltrona::gui
