// The mini-wiki window's content: the text of info.txt and its reload button.
#pragma once

#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

void draw_wiki_window_content(app::ControllerApp& app, const Fonts& fonts);

}  // namespace veltrona::gui
