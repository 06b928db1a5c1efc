// The hosted application: builds the record over the data folder at start, runs the
// frame cycle, and on exit stops the link (unkeying first) and then stores the settings.
#include "veltrona/gui/application.hpp"

#include <imgui.h>

#include <cstdio>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/second_copy_notice.hpp"

namespace veltrona::gui {

namespace {
class VeltronaApplication final : public HostedApp {
 public:
  VeltronaApplication(app::AppEnvironment environment, TextureService& textures)
      : app_(std::move(environment)), textures_(textures) {}

  void update() override {
    const Fonts fonts = fonts_in(*ImGui::GetIO().Fonts);
    if (app_.second_copy) {
      close_ |= draw_second_copy_notice(fonts);
      return;
    }
    run_frame(app_, fonts, &textures_);
  }

  void update_hidden() override {
    if (!app_.second_copy) run_hidden(app_);
  }

  bool take_news() override { return take_link_news(app_, app::Clock::now()); }

  void on_exit() override { exit_application(app_); }

  bool wants_to_close() const override { return close_; }

  // A refused second copy writes nothing at all, not even the window's memory.
  bool keeps_interface_memory() const override { return !app_.second_copy; }

 private:
  app::ControllerApp app_;
  TextureService& textures_;
  bool close_ = false;
};
}  // namespace

void exit_application(app::ControllerApp& app) {
  if (app.second_copy) return;  // the other copy's settings stay as they are
  app.finish_link();
  // Nothing is left to show it in: the window is closing.
  if (const Status saved = app.persist_settings(); !saved)
    std::fprintf(stderr, "Veltrona : %s\n", saved.error().c_str());
}

std::unique_ptr<HostedApp> create_application(RepaintHandle repaint, TextureService& textures,
                                              std::vector<std::string> arguments,
                                              std::filesystem::path data_folder) {
  app::AppEnvironment environment;
  environment.working_directory = std::move(data_folder);
  environment.repaint = std::move(repaint);
  environment.arguments = std::move(arguments);
  environment.guardian_program = comm::this_program();
  return std::make_unique<VeltronaApplication>(std::move(environment), textures);
}

}  // namespace veltrona::gui
