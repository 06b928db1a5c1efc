// A vertical scroll area as tall as its content up to a limit, scrolling beyond it.
#pragma once

namespace veltrona::gui {

// Begins a child area of the available width, as tall as its content was in the last frame
// but at most `max_height` (the limit in the first frame). Always pair with end_scroll_area.
void begin_scroll_area(const char* id, float max_height);
void end_scroll_area();

}  // namespace veltrona::gui
