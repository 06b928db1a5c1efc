// A card that stands for one not built yet: its title over an empty area.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// Returns whether the pointer is over the card.
bool placeholder_card(const char* id, const char* title, float width, float height,
                      const Fonts& fonts);

}  // namespace veltrona::gui
