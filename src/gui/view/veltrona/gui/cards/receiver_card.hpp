// The card "FILTRES & RÉCEPTION": filter, preamplifier and AGC rows and the receiver toggles.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_receiver_card(const PanelContext& context, float width);

}  // namespace veltrona::gui
