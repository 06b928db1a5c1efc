// What the window host asks of the application it runs: one frame's work, taking in what other
// threads sent between frames, and the exit hook.
#pragma once

namespace veltrona::gui {

class HostedApp {
 public:
  virtual ~HostedApp() = default;
  // One frame: called with the ImGui context current, between NewFrame and Render.
  virtual void update() = 0;
  // Called on the GUI thread, outside a frame, when another thread announced news (the radio
  // link, the schedule download). Returns true when the news changed what the window shows and
  // a frame is needed; news that changes nothing costs no frame.
  virtual bool take_news() = 0;
  // Called once when the window closes, before the application is destroyed.
  virtual void on_exit() = 0;
};

}  // namespace veltrona::gui
