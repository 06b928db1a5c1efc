// Program entry: the main window under its title, running the Veltrona application. A GUI
// program on Windows (no console): the executable is WIN32, and the runtime enters through main.
#include <string>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/version.hpp"

int main() {
  veltrona::host::HostOptions options;
  options.title = std::string(veltrona::gui::kWindowTitle);
  veltrona::host::CloseRequest close;
  return veltrona::host::run_window(options, veltrona::gui::create_application, close);
}
