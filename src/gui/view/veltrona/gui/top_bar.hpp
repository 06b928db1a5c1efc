// The top bar: the floating windows' buttons, the version, the connection lamp and status, the
// status message, and the connection and power buttons at the right edge.
#pragma once

#include <string>

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// The connection status in words: "ONLINE (port @ speed bauds)" or "OFFLINE (Prêt sur port)".
std::string connection_status_text(const app::ControllerApp& app);

void draw_top_bar(const PanelContext& context);

}  // namespace veltrona::gui
