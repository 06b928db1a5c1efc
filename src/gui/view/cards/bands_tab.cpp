// The bands tab; not built yet.
#include "veltrona/gui/cards/bands_tab.hpp"

namespace veltrona::gui {

void draw_bands_tab(const PanelContext& context) {
  (void)context;
}

}  // namespace veltrona::gui
