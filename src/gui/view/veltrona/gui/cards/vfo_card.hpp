// The VFO card: both VFOs, the large frequency readout, the tuning knob and step, the VFO
// buttons and the mode and data rows. Sets `vfo_hovered` for the wheel and arrow tuning.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_vfo_card(const PanelContext& context, float width);

}  // namespace veltrona::gui
