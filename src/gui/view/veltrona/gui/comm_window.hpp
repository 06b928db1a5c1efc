// The communication settings window's content: port and speed selection, disabled while a
// link runs.
#pragma once

#include "veltrona/app/controller_app.hpp"

namespace veltrona::gui {

inline constexpr std::uint32_t kBaudRates[] = {4800, 9600, 19200, 38400, 57600, 115200};

void draw_comm_window_content(app::ControllerApp& app);

}  // namespace veltrona::gui
