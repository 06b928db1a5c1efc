// The floating mini-wiki window: the text of info.txt and its reload button.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

void draw_wiki_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
