// The transmit row; a titled placeholder until its content is built.
#include "veltrona/gui/cards/transmit_row.hpp"

#include "veltrona/gui/cards/placeholder_card.hpp"

namespace veltrona::gui {

void draw_transmit_row(const PanelContext& context, float width) {
  placeholder_card("##tx_card", "ÉMISSION", width, 60.0f, context.fonts);
}

}  // namespace veltrona::gui
