// The status strip along the bottom of the main window: what the operator must know (a database
// that cannot be written, a failed save, a lost link, the download's progress), one message a
// line, wrapped to the window's width so that it stays whole at any size, failures in the
// warning colour.
#pragma once

#include <string>
#include <vector>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

struct StatusLine {
  std::string text;
  bool is_error = false;
  std::string detail = {};  // shown in the tooltip below the text (the system's own words)
};

// The lines the strip shows now, top to bottom.
std::vector<StatusLine> status_lines(const app::ControllerApp& app);

// Lays out the strip at the bottom of the display and returns its height.
float draw_status_strip(const PanelContext& context);

}  // namespace veltrona::gui
