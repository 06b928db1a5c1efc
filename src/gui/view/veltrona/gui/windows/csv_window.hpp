// The floating window "Importateur / Exportateur CSV": backups of the memories to and from CSV
// files.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_csv_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
