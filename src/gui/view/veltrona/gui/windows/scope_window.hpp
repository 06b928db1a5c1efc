// The floating window "Analyseur de Spectre & Waterfall": the radio's spectrum scope and its
// waterfall.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// Refreshes what the window shows from the scope's data; runs before each
// frame's layout of the window.
void before_scope_window(const PanelContext& context);

void draw_scope_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
