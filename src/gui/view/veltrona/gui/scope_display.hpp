// What the two places showing the scope share: the floating window "Analyseur de Spectre &
// Waterfall" and the band under the main window's columns. Both draw the same control row and the
// same views of the same data and waterfall texture, and a click into either waterfall tunes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// The flux button, the span box and the box choosing where the scope is shown ("Affichage :"),
// on one row, or the last on a row of its own when `placement_on_own_row`.
void draw_scope_controls(const PanelContext& context, bool placement_on_own_row);

struct ScopeViews {
  const PanelContext& panel;
  bool headings;           // each view under its title, as the floating window shows them
  float waterfall_height;  // points
};

// Uploads the waterfall image when it is due (asking for the frame that shows an image held
// back), then lays out the spectrum over its kHz scale and the waterfall across the available
// width. Both show the marker of the previous frame; the pointer over either sets the next one.
void draw_scope_views(const ScopeViews& views);

// The height draw_scope_views takes above the waterfall (the spectrum, its scale, the gaps and
// the headings when asked for), and the control row's with the spacing after it.
float scope_views_height_above_waterfall(const Fonts& fonts, bool headings);
float scope_controls_height();

// The span combo box's closed text: "±", half the span in kHz (no decimal when it is a whole
// number of kHz, one otherwise), " kHz".
std::string span_text(std::uint32_t span);

// The placement box's entries, in the order of the placement's stored numbers 0 to 2.
const char* placement_label(std::uint8_t placement);

// The frequencies at the picture's left and right edges: the radio's own once a sweep told them,
// else the span box's width centred on the operating frequency.
std::pair<std::uint64_t, std::uint64_t> shown_edges(const app::ControllerApp& app);

// Tunes to where a click at `fraction` across the waterfall points (see waterfall_click_target).
void tune_from_waterfall(app::ControllerApp& app, float fraction);

}  // namespace veltrona::gui
