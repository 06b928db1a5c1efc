// The network CAT server's part of "Paramètres de Communication": the check box that shares the
// radio, the TCP port, and whether it is listening (with the number of clients and of those
// turned away because it was full) or why not.
#pragma once

#include "veltrona/app/controller_app.hpp"

namespace veltrona::gui {

void draw_cat_server_section(app::ControllerApp& app);

}  // namespace veltrona::gui
