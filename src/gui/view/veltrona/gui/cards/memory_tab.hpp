// The notebook's memories tab: the stored memories, to recall with a click.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_memory_tab(const PanelContext& context);

}  // namespace veltrona::gui
