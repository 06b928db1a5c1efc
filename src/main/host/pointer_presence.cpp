// The pointer the interface sees: the last position only while the pointer is over the window,
// or while a button is held (a drag that goes past the edge keeps following).
#include "host/pointer_presence.hpp"

#include <algorithm>

namespace veltrona::host {

FramePointer pointer_for_frame(FramePointer backend, bool over_window, bool button_held) {
  if (!backend.known) return {};
  // A held button keeps the position, off the window as it may be: a slider dragged past the
  // edge follows the pointer, and the interface can still tell that it is outside.
  if (!over_window && !button_held) return {};
  return backend;
}

void PointerTracker::moved(float x, float y) {
  last_ = {true, x, y};
}

void PointerTracker::crossed(bool entered) {
  inside_ = entered;
}

void PointerTracker::button(int index, bool pressed) {
  if (index < 0 || index >= kButtons) return;
  held_[index] = pressed;
  if (pressed) pressed_[index] = true;
}

PointerTracker::Frame PointerTracker::frame(std::optional<bool> over_window_asked) {
  Frame out;
  for (int i = 0; i < kButtons; ++i)
    out.down[i] = held_[i] || pressed_[i];
  pressed_ = {};
  const bool button_held = std::any_of(out.down.begin(), out.down.end(), [](bool d) { return d; });
  out.pointer = pointer_for_frame(last_, over_window_asked.value_or(inside_), button_held);
  return out;
}

}  // namespace veltrona::host
