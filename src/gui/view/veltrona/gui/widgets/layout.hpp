// Small layout pieces the panels share: a vertical separator line between items of a row.
#pragma once

namespace veltrona::gui {

// Ends the current item on this line, draws a vertical line `spacing` points after it, and
// leaves the cursor `spacing` points after the line, on the same row.
void vertical_separator(float spacing);

}  // namespace veltrona::gui
