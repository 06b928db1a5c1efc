// The floating window "Gestionnaire des Mémoires SQL": the memory list and editor.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_memory_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
