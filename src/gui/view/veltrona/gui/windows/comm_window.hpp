// The floating window "Paramètres de Communication": port and speed selection, disabled while a
// link runs.
#pragma once

#include <cstdint>

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

inline constexpr std::uint32_t kBaudRates[] = {4800, 9600, 19200, 38400, 57600, 115200};

void draw_comm_window(const PanelContext& context, bool& open);

}  // namespace veltrona::gui
