// The meter card; a titled placeholder until its content is built.
#include "veltrona/gui/cards/meter_card.hpp"

#include "veltrona/gui/cards/placeholder_card.hpp"

namespace veltrona::gui {

void draw_meter_card(const PanelContext& context, float width) {
  placeholder_card("##meters_card", "MESURES", width, 160.0f, context.fonts);
}

}  // namespace veltrona::gui
