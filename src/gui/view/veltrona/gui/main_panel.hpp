// The main panel: one row of three equal columns of cards, separated by vertical lines, and the
// scope's band under them when the window is tall enough.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// Each column is (available width - 52) / 3 points wide.
float main_column_width(float available_width);

void draw_main_panel(const PanelContext& context);

}  // namespace veltrona::gui
