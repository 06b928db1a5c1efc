// The station finder card; a titled placeholder until its content is built.
#include "veltrona/gui/cards/station_card.hpp"

#include "veltrona/gui/cards/placeholder_card.hpp"

namespace veltrona::gui {

void draw_station_card(const PanelContext& context, float width) {
  placeholder_card("##stations_card", "STATIONS PROBABLES", width, 180.0f, context.fonts);
}

}  // namespace veltrona::gui
