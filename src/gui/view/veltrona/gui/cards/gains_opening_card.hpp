// The card below the meters whose one button shows or hides the gains window.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_gains_opening_card(const PanelContext& context, float width);

}  // namespace veltrona::gui
