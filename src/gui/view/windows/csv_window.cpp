// The floating window "Importateur / Exportateur CSV"; its content is not built yet.
#include "veltrona/gui/windows/csv_window.hpp"

namespace veltrona::gui {

void draw_csv_window(const PanelContext& context, bool& open) {
  (void)context;
  (void)open;
}

}  // namespace veltrona::gui
