// Small layout pieces the panels share: separator lines, fixed gaps and a centred button.
#pragma once

namespace veltrona::gui {

// Ends the current item on this line, draws a vertical line `spacing` points after it, and
// leaves the cursor `spacing` points after the line, on the same row.
void vertical_separator(float spacing);

// A horizontal line across the available width, `spacing` points above and below it (each
// added to the item spacing in force).
void horizontal_separator(float spacing);

// `points` of empty height below the last item (added to the item spacing).
void vertical_gap(float points);

// The next item on the same line, `points` further than the current item's end.
void same_line_gap(float points);

// The next item, `width` points wide, on the same line against the right edge of the content
// region (right after the current item when there is no room).
void same_line_right_aligned(float width);

// A plain button as wide as its label, centred in the available width (a window's "Fermer");
// true when it was clicked.
bool centred_button(const char* label);

}  // namespace veltrona::gui
