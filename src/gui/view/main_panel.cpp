// The three columns of the main panel, each a stack of cards 10 points apart, and the scope's
// band under them where there is room.
#include "veltrona/gui/main_panel.hpp"

#include <imgui.h>

#include <algorithm>

#include "veltrona/gui/cards/gains_opening_card.hpp"
#include "veltrona/gui/cards/meter_card.hpp"
#include "veltrona/gui/cards/notebook.hpp"
#include "veltrona/gui/cards/receiver_card.hpp"
#include "veltrona/gui/cards/scope_band.hpp"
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
  // The wheel over the VFO card tunes: the panel under it stays where it is. The toolkit reads
  // the wheel at the start of the next frame with the flags given here, so they follow where
  // the pointer is now over the card as it was last laid out (kept in the panel's storage).
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const ImGuiID card_ids[4] = {ImGui::GetID("##vfo_card_x0"), ImGui::GetID("##vfo_card_y0"),
                               ImGui::GetID("##vfo_card_x1"), ImGui::GetID("##vfo_card_y1")};
  const ImVec2 pointer = ImGui::GetIO().MousePos;
  const bool over_card = pointer.x >= storage.GetFloat(card_ids[0], 1.0f) &&
                         pointer.y >= storage.GetFloat(card_ids[1], 1.0f) &&
                         pointer.x < storage.GetFloat(card_ids[2], 0.0f) &&
                         pointer.y < storage.GetFloat(card_ids[3], 0.0f);
  const ImGuiWindowFlags flags = (over_card || context.app.vfo_hovered)
                                     ? ImGuiWindowFlags_NoScrollWithMouse
                                     : ImGuiWindowFlags_None;
  ImGui::BeginChild("##main_scroll", ImVec2(0.0f, 0.0f), false, flags);
  const float width = main_column_width(ImGui::GetContentRegionAvail().x);

  ImGui::BeginGroup();
  draw_vfo_card(context, width);
  const ImVec2 card_min = ImGui::GetItemRectMin();
  const ImVec2 card_max = ImGui::GetItemRectMax();
  storage.SetFloat(card_ids[0], card_min.x);
  storage.SetFloat(card_ids[1], card_min.y);
  storage.SetFloat(card_ids[2], card_max.x);
  storage.SetFloat(card_ids[3], card_max.y);
  gap();
  draw_transmit_row(context, width);
  ImGui::EndGroup();

  vertical_separator(6.0f);
  ImGui::BeginGroup();
  draw_receiver_card(context, width);
  gap();
  draw_meter_card(context, width);
  ImGui::EndGroup();

  // The window buttons go in the shortest column: under the meters, the six transmit meters
  // would make the middle one the tallest while keyed, and the scope band under the columns
  // would lose its room at every key.
  vertical_separator(6.0f);
  ImGui::BeginGroup();
  draw_notebook(context, width);
  gap();
  draw_gains_opening_card(context, width);
  gap();
  draw_station_card(context, width);
  ImGui::EndGroup();

  draw_scope_band(context);
  ImGui::EndChild();
}

}  // namespace veltrona::gui
