// The three columns of the main panel, each a stack of cards 10 points apart.
#include "veltrona/gui/main_panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "veltrona/gui/cards/gains_opening_card.hpp"
#include "veltrona/gui/cards/meter_card.hpp"
#include "veltrona/gui/cards/notebook.hpp"
#include "veltrona/gui/cards/receiver_card.hpp"
#include "veltrona/gui/cards/station_card.hpp"
#include "veltrona/gui/cards/transmit_row.hpp"
#include "veltrona/gui/cards/vfo_card.hpp"
#include "veltrona/gui/widgets/layout.hpp"

namespace veltrona::gui {

namespace {

constexpr float kCardGap = 10.0f;

void gap() {
  ImGui::Dummy(ImVec2(0.0f, kCardGap));
}

}  // namespace

float main_column_width(float available_width) {
  return std::max(0.0f, (available_width - 52.0f) / 3.0f);
}

void draw_main_panel(const PanelContext& context) {
  ImGui::BeginChild("##main_scroll", ImVec2(0.0f, 0.0f), false);
  const float width = main_column_width(ImGui::GetContentRegionAvail().x);

  ImGui::BeginGroup();
  draw_vfo_card(context, width);
  gap();
  draw_transmit_row(context, width);
  ImGui::EndGroup();

  vertical_separator(6.0f);
  ImGui::BeginGroup();
  draw_receiver_card(context, width);
  gap();
  draw_meter_card(context, width);
  gap();
  draw_gains_opening_card(context, width);
  ImGui::EndGroup();

  vertical_separator(6.0f);
  ImGui::BeginGroup();
  draw_notebook(context, width);
  gap();
  draw_station_card(context, width);
  ImGui::EndGroup();

  ImGui::EndChild();
}

}  // namespace veltrona::gui
