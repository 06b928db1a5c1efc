// The floating window "Analyseur de Spectre & Waterfall": the radio's scope output switched on
// and off, the radio's span, the waterfall colours, the live spectrum over its frequency scale
// and the waterfall, and tuning by a click into the waterfall.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// Uploads the waterfall image when it is due; runs before each frame's layout of the window.
void before_scope_window(const PanelContext& context);

void draw_scope_window(const PanelContext& context, bool& open);

// The span combo box's closed text: "±", half the span in kHz (no decimal when it is a whole
// number of kHz, one otherwise), " kHz".
std::string span_text(std::uint32_t span);

// The frequencies at the picture's left and right edges: the radio's own once a sweep told them,
// else the span box's width centred on the operating frequency.
std::pair<std::uint64_t, std::uint64_t> shown_edges(const app::ControllerApp& app);

// Tunes to where a click at `fraction` across the waterfall points (see waterfall_click_target).
void tune_from_waterfall(app::ControllerApp& app, float fraction);

}  // namespace veltrona::gui
