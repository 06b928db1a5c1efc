// The notebook's bands tab: one button per amateur and broadcast band.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_bands_tab(const PanelContext& context);

}  // namespace veltrona::gui
