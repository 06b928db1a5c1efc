// The card "MÉTROLOGIE": the S-meter while receiving, the four transmit meters while keyed.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_meter_card(const PanelContext& context, float width);

}  // namespace veltrona::gui
