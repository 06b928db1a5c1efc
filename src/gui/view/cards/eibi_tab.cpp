// The EiBi tab; not built yet.
#include "veltrona/gui/cards/eibi_tab.hpp"

namespace veltrona::gui {

void draw_eibi_tab(const PanelContext& context) {
  (void)context;
}

}  // namespace veltrona::gui
