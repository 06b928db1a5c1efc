// The top bar: the six window buttons, the version, the connection lamp and status, the
// status message, and the connection and power buttons at the right edge.
#pragma once

#include <string>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

// The connection status in words: "ONLINE (port @ speed bauds)" or "OFFLINE (Prêt sur port)".
std::string connection_status_text(const app::ControllerApp& app);

void draw_top_bar(app::ControllerApp& app, const Fonts& fonts);

}  // namespace veltrona::gui
