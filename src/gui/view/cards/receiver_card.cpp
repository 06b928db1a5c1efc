// The receiver card; a titled placeholder until its content is built.
#include "veltrona/gui/cards/receiver_card.hpp"

#include "veltrona/gui/cards/placeholder_card.hpp"

namespace veltrona::gui {

void draw_receiver_card(const PanelContext& context, float width) {
  placeholder_card("##rx_card", "FILTRES & RÉCEPTION", width, 200.0f, context.fonts);
}

}  // namespace veltrona::gui
