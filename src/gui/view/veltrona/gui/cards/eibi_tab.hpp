// The notebook's EiBi tab: the broadcasters of the EiBi schedule.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_eibi_tab(const PanelContext& context);

}  // namespace veltrona::gui
