// The memories tab; not built yet.
#include "veltrona/gui/cards/memory_tab.hpp"

namespace veltrona::gui {

void draw_memory_tab(const PanelContext& context) {
  (void)context;
}

}  // namespace veltrona::gui
