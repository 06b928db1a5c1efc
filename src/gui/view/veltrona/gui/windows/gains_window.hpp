// The floating window "Réglages Gains & Niveaux": the radio's eleven levels as level bars
// and its "Fermer" button, which clears `open`.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_gains_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
