// The pointer the interface sees: the backend's position only while the pointer is over the
// window, or while a button is held (a drag that goes past the edge keeps following).
#include "host/pointer_presence.hpp"

namespace veltrona::host {

FramePointer pointer_for_frame(FramePointer backend, bool over_window, bool button_held) {
  if (!backend.known) return {};
  // A held button keeps the position, off the window as it may be: a slider dragged past the
  // edge follows the pointer, and the interface can still tell that it is outside.
  if (!over_window && !button_held) return {};
  return backend;
}

}  // namespace veltrona::host
