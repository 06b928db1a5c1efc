// The floating window "Manipulateur CW": the radio's keyer speed, pitch and break-in, the
// eight stored messages each with its send button, and the stop button.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_cw_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
