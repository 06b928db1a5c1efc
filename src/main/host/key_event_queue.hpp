// Key presses and releases as the window system reports them, fed to Dear ImGui at most one
// transition per key per frame, so that a key pressed and released between two frames is
// still seen pressed for one frame and released in the next.
#pragma once

#include <cstddef>
#include <deque>

namespace veltrona::host {

class KeyEventQueue {
 public:
  void push(int key, bool down);
  // Applies the queued events in arrival order to `keys_down[0..count)`, stopping before the
  // first event that would be a second transition of a key in this frame (so that the order
  // between keys, Ctrl before C, is kept). Events that change nothing are dropped, as are keys
  // outside the array. Returns true when events remain for the next frame.
  bool feed(bool* keys_down, std::size_t count);
  bool pending() const { return !events_.empty(); }
  void clear() { events_.clear(); }

 private:
  struct Event {
    int key;
    bool down;
  };
  std::deque<Event> events_;
};

}  // namespace veltrona::host
