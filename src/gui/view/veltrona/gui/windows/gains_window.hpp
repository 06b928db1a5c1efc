// The floating window "Réglages Gains & Niveaux": the radio's gain and level controls.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_gains_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
