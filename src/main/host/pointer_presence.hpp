// The pointer the interface sees. GLFW keeps reporting the cursor's position to a focused
// window even after the pointer has left it, or while another window covers it; the interface
// must then see no pointer, so that nothing (the space bar's push-to-talk first of all) reacts
// to a pointer that is not over the window.
#pragma once

namespace veltrona::host {

struct FramePointer {
  bool known = false;  // false: no pointer over the window this frame
  float x = 0.0f;
  float y = 0.0f;
};

// `backend`: the position GLFW's backend gave; `over_window`: GLFW's hovered attribute (the
// pointer is over the window's content and no other window covers it there); `button_held`:
// a pointer button is down.
FramePointer pointer_for_frame(FramePointer backend, bool over_window, bool button_held);

}  // namespace veltrona::host
