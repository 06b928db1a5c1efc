// Program entry: the command line (--help, --version, --data-dir), the choice of the folders
// the program keeps its files in, then the main window under its title, running the Veltrona
// application. A GUI program on Windows (no console): the executable is WIN32, and the runtime
// enters through main. SIGINT and SIGTERM ask the window to close, so the exit hook runs and
// nothing is lost. The same executable also serves as the radio port's guardian, before
// anything else.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/close_request.hpp"
#include "host/window_host.hpp"
#include "veltrona/comm/port_guardian.hpp"
#include "veltrona/command_line.hpp"
#include "veltrona/data_folders.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/version.hpp"

namespace {

constexpr int kUsageStatus = 2;  // a command line that cannot be followed

// Dear ImGui opens its file by a UTF-8 name on every system.
std::string utf8_name(const std::filesystem::path& path) {
  const std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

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
  const auto line = veltrona::parse_command_line(
      std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!line) {
    std::fprintf(stderr, "veltrona : %s\n\n%s", line.error().c_str(),
                 veltrona::usage_text("veltrona").c_str());
    return kUsageStatus;
  }
  if (line->help) {
    std::fputs(veltrona::usage_text("veltrona").c_str(), stdout);
    return 0;
  }
  if (line->version) {
    std::printf("Veltrona %.*s\n", static_cast<int>(veltrona::gui::kVersion.size()),
                veltrona::gui::kVersion.data());
    return 0;
  }
  const veltrona::DataFolders folders =
      veltrona::choose_data_folders(veltrona::folder_facts_from_system(line->data_dir));

  // "--cat-server[=[ADDR:]PORT]" shares the radio with other programs for this run.
  std::vector<std::string> arguments = line->application_arguments;
  veltrona::host::HostOptions options;
  options.title = std::string(veltrona::gui::kWindowTitle);
  options.ui_memory_file = utf8_name(folders.config / "veltrona_ui.ini");
  veltrona::host::CloseRequest close;
  close_on_signal.store(&close);
  std::signal(SIGINT, ask_window_to_close);
  std::signal(SIGTERM, ask_window_to_close);
  const auto create = [&arguments, &folders](veltrona::RepaintHandle repaint,
                                             veltrona::gui::TextureService& textures) {
    // Made once there is a window to say, as a database that cannot be opened, that one could
    // not be; a start without a display leaves nothing behind.
    std::error_code ignored;
    std::filesystem::create_directories(folders.data, ignored);
    std::filesystem::create_directories(folders.config, ignored);
    return veltrona::gui::create_application(std::move(repaint), textures, arguments, folders.data);
  };
  const int status = veltrona::host::run_window(options, create, close);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  close_on_signal.store(nullptr);
  return status;
}
