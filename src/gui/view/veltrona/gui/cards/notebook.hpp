// The right column's notebook: the bands, memories and EiBi tabs, bound to `lower_tab`.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_notebook(const PanelContext& context, float width);

}  // namespace veltrona::gui
