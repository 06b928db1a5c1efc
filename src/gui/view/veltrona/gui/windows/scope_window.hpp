// The floating window "Analyseur de Spectre & Waterfall": the radio's scope output switched on
// and off, the radio's span, where the scope is shown, the waterfall colours, the live spectrum
// over its frequency scale and the waterfall, and tuning by a click into the waterfall.
#pragma once

#include "veltrona/gui/panel_context.hpp"
#include "veltrona/gui/scope_display.hpp"

namespace veltrona::gui {

// Runs before each frame's layout of the window, while its flag is set: opened while the
// placement left it out, the window brings the placement back to both.
void before_scope_window(const PanelContext& context);

void draw_scope_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
