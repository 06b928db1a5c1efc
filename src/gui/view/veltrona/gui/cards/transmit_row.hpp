// The transmit row below the VFO card: the keying button and the space bar's lock button.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_transmit_row(const PanelContext& context, float width);

}  // namespace veltrona::gui
