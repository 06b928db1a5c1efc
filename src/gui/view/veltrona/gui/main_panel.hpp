// The main panel: one row of three equal columns of cards, separated by vertical lines.
#pragma once

#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"

namespace veltrona::gui {

// Each column is (available width - 52) / 3 points wide.
float main_column_width(float available_width);

void draw_main_panel(app::ControllerApp& app, const Fonts& fonts, UtcTimeOfDay utc);

}  // namespace veltrona::gui
