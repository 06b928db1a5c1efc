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
  // Instead of update() while the window is iconified: nothing is drawn, but what arrived is
  // taken in, so that the first frame after the window comes back shows the current state.
  virtual void update_hidden() {}
  // True once the application wants its window closed (asked after every frame).
  virtual bool wants_to_close() const { return false; }
  // False when the window's interface memory file must be left as it is.
  virtual bool keeps_interface_memory() const { return true; }
};

}  // namespace veltrona::gui
