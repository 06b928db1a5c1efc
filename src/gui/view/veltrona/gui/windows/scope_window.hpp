// The floating window "Analyseur de Spectre & Waterfall": the radio's scope output switched on
// and off, the span the display assumes, the waterfall colours, the live spectrum and the
// waterfall, and tuning by a click into the waterfall.
#pragma once

#include <cstdint>
#include <string>

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// Uploads the waterfall image when it is due; runs before each frame's layout of the window.
void before_scope_window(const PanelContext& context);

void draw_scope_window(const PanelContext& context, bool& open);

// The span combo box's closed text: "±", half the span in kHz (no decimal when it is a whole
// number of kHz, one otherwise), " kHz".
std::string span_text(std::uint32_t span);

// Tunes to where a click at `fraction` across the waterfall points (see waterfall_click_target).
void tune_from_waterfall(app::ControllerApp& app, float fraction);

}  // namespace veltrona::gui
