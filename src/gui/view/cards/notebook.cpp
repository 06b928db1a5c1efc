// The notebook; a titled placeholder until its tabs are built.
#include "veltrona/gui/cards/notebook.hpp"

#include "veltrona/gui/cards/placeholder_card.hpp"

namespace veltrona::gui {

void draw_notebook(const PanelContext& context, float width) {
  placeholder_card("##notebook_card", "BANDES / MEM. / EIBI", width, 220.0f, context.fonts);
}

}  // namespace veltrona::gui
