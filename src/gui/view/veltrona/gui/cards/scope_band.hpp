// The scope in the main window: a card under the three columns holding the scope's control row,
// the spectrum over its kHz scale and the waterfall filling the rest of the panel's height.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// The band's least height: its card, the control row, the spectrum and its scale, and a
// waterfall 80 points tall, 10 points under the columns.
float scope_band_least_height(const Fonts& fonts);

// Laid out at the cursor, across the available width and down to the bottom of the available
// region, when the placement includes the main window and that region is at least the least
// height; else nothing is laid out. Notes which it was in the scope record (shown_in_main_window).
void draw_scope_band(const PanelContext& context);

}  // namespace veltrona::gui
