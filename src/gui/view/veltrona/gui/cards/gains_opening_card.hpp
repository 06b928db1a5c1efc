// The card below the meters whose buttons show or hide the gains window and the CW keyer's
// window.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_gains_opening_card(const PanelContext& context, float width);

}  // namespace veltrona::gui
