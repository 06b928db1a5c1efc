// Program entry: the main window under its title, running the Veltrona application. A GUI
// program on Windows (no console): the executable is WIN32, and the runtime enters through main.
// SIGINT and SIGTERM ask the window to close, so the exit hook runs and nothing is lost. On
// Windows the same executable also serves as the radio port's guardian, before anything else.
#include <atomic>
#include <csignal>
#include <string>
#include <vector>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "veltrona/comm/port_guardian.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/version.hpp"

namespace {

// A signal handler can reach the window only through a pointer set before it is installed.
std::atomic<veltrona::host::CloseRequest*> close_on_signal{nullptr};

extern "C" void ask_window_to_close(int) {
  if (auto* close = close_on_signal.load()) close->request();
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto guardian_status = veltrona::comm::run_port_guardian_if_asked(argc, argv)) {
    return *guardian_status;
  }
  // "--cat-server[=[ADDR:]PORT]" shares the radio with other programs for this run.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  veltrona::host::HostOptions options;
  options.title = std::string(veltrona::gui::kWindowTitle);
  veltrona::host::CloseRequest close;
  close_on_signal.store(&close);
  std::signal(SIGINT, ask_window_to_close);
  std::signal(SIGTERM, ask_window_to_close);
  const auto create = [&arguments](veltrona::RepaintHandle repaint,
                                   veltrona::gui::TextureService& textures) {
    return veltrona::gui::create_application(std::move(repaint), textures, arguments);
  };
  const int status = veltrona::host::run_window(options, create, close);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  close_on_signal.store(nullptr);
  return status;
}
