// The floating window "Réglages Gains & Niveaux"; its content is not built yet.
#include "veltrona/gui/windows/gains_window.hpp"

namespace veltrona::gui {

void draw_gains_window(const PanelContext& context, bool& open) {
  (void)context;
  (void)open;
}

}  // namespace veltrona::gui
