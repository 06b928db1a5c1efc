// The VFO card; a titled placeholder until its content is built.
#include "veltrona/gui/cards/vfo_card.hpp"

#include "veltrona/gui/cards/placeholder_card.hpp"

namespace veltrona::gui {

void draw_vfo_card(const PanelContext& context, float width) {
  context.app.vfo_hovered = placeholder_card("##vfo_card", "VFO", width, 260.0f, context.fonts);
}

}  // namespace veltrona::gui
