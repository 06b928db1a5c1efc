// The card "STATIONS PROBABLES": the broadcasters likely on the tuned frequency now.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_station_card(const PanelContext& context, float width);

}  // namespace veltrona::gui
