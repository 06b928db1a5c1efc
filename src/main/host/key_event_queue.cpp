// The per-frame key feeding of KeyEventQueue.
#include "host/key_event_queue.hpp"

#include <vector>

namespace veltrona::host {

void KeyEventQueue::push(int key, bool down) {
  events_.push_back(Event{key, down});
}

bool KeyEventQueue::feed(bool* keys_down, std::size_t count) {
  // Marks the keys already switched in this call, so each key gets at most one transition per
  // frame.
  std::vector<bool> changed(count, false);
  while (!events_.empty()) {
    const Event event = events_.front();
    if (event.key < 0 || static_cast<std::size_t>(event.key) >= count) {
      events_.pop_front();
      continue;
    }
    const auto key = static_cast<std::size_t>(event.key);
    if (keys_down[key] == event.down) {
      events_.pop_front();
      continue;
    }
    // Stops rather than skips, so later keys wait too: a queued press then release of A applies
    // the press, stops at the release, and returns true.
    if (changed[key]) break;
    keys_down[key] = event.down;
    changed[key] = true;
    events_.pop_front();
  }
  return pending();
}

}  // namespace veltrona::host
