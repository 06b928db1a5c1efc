// A clickable row of a list, written like Dear ImGui's own items: it reserves exactly its size
// at the cursor and senses the pointer like a button; items laid over it afterwards (the row's
// own buttons) take the pointer before it. The caller draws the row's fill and content.
#pragma once

#include <imgui.h>

#include <string_view>

namespace veltrona::gui {

struct ListRowState {
  ImVec2 min;
  ImVec2 max;
  bool hovered = false;  // the pointer is over the row, its own buttons included
  bool clicked = false;  // released over the row and not over an item laid over it
};

// `id` names the row within the current id scope; nothing of it is drawn.
ListRowState list_row(const char* id, ImVec2 size);

// Writes `text` in `font` at its own size (in points), starting at `x` and centred on the row's
// height, clipped to the row. Returns the x just after the text.
float row_text(const ListRowState& row, float x, ImFont* font, ImU32 colour, std::string_view text);

}  // namespace veltrona::gui
