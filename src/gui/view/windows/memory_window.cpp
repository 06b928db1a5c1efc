// The floating window "Gestionnaire des Mémoires SQL"; its content is not built yet.
#include "veltrona/gui/windows/memory_window.hpp"

namespace veltrona::gui {

void draw_memory_window(const PanelContext& context, bool& open) {
  (void)context;
  (void)open;
}

}  // namespace veltrona::gui
