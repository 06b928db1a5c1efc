// What the window host asks of the application it runs: one frame's work, and the exit hook.
#pragma once

namespace veltrona::gui {

class HostedApp {
 public:
  virtual ~HostedApp() = default;
  // One frame: called with the ImGui context current, between NewFrame and Render.
  virtual void update() = 0;
  // Called once when the window closes, before the application is destroyed.
  virtual void on_exit() = 0;
};

}  // namespace veltrona::gui
