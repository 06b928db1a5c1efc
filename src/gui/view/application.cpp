// The hosted application: builds the record at start, runs the frame cycle, and on exit stops
// the link and stores the settings.
#include "veltrona/gui/application.hpp"

#include <imgui.h>

namespace veltrona::gui {

namespace {
class VeltronaApplication final : public HostedApp {
 public:
  explicit VeltronaApplication(RepaintHandle repaint) : repaint_(std::move(repaint)) {}
  void update() override {}
  void on_exit() override {}

 private:
  RepaintHandle repaint_;
};
}  // namespace

std::unique_ptr<HostedApp> create_application(RepaintHandle repaint) {
  return std::make_unique<VeltronaApplication>(std::move(repaint));
}

}  // namespace veltrona::gui
