// The gains opening card; nothing is drawn until it is built.
#include "veltrona/gui/cards/gains_opening_card.hpp"

namespace veltrona::gui {

void draw_gains_opening_card(const PanelContext& context, float width) {
  (void)context;
  (void)width;
}

}  // namespace veltrona::gui
