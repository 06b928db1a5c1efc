// The pointer the interface sees. GLFW keeps reporting the cursor's position to a focused
// window even after the pointer has left it, or while another window covers it; the interface
// must then see no pointer, so that nothing (the space bar's push-to-talk first of all) reacts
// to a pointer that is not over the window.
#pragma once

#include <array>
#include <optional>

namespace veltrona::host {

struct FramePointer {
  bool known = false;  // false: no pointer over the window this frame
  float x = 0.0f;
  float y = 0.0f;
};

// `backend`: the last position the window system gave; `over_window`: the pointer is over the
// window's content and no other window covers it there; `button_held`: a pointer button is down.
FramePointer pointer_for_frame(FramePointer backend, bool over_window, bool button_held);

// What GLFW's callbacks told of the pointer, kept so that a frame need not ask the window
// system (each question is a round trip to the display server).
class PointerTracker {
 public:
  static constexpr int kButtons = 5;
  struct Frame {
    FramePointer pointer;
    std::array<bool, kButtons> down{};  // held, or pressed since the last frame
  };

  void moved(float x, float y);
  void crossed(bool entered);
  void button(int index, bool pressed);
  // `over_window_asked`: the window system's own answer, where the frame asked it; otherwise
  // the crossings seen decide. Presses are counted once: a click shorter than a frame is seen.
  Frame frame(std::optional<bool> over_window_asked);

 private:
  FramePointer last_;
  bool inside_ = false;
  std::array<bool, kButtons> held_{};
  std::array<bool, kButtons> pressed_{};
};

}  // namespace veltrona::host
