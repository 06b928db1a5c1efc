// An animated busy indicator: a turning arc in a square of the given side, written like Dear
// ImGui's own items. Its picture changes with the toolkit's clock, so whoever shows it asks for
// the frames that animate it.
#pragma once

#include <imgui.h>

namespace veltrona::gui {

// Reserves `side` x `side` points at the cursor and draws the arc in `colour`.
void spinner(const char* id, float side, ImU32 colour);

}  // namespace veltrona::gui
