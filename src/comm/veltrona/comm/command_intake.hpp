// The link worker's own list of commands still to write. An unkey goes out before anything else
// and cancels a keying still waiting; a newer value for a control replaces the one waiting, in
// its place, so a drag of any length leaves at most one command per control behind it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "veltrona/comm/link_messages.hpp"

namespace veltrona::comm {

bool is_unkey(const RadioCommand& command);
// A keying, or a CW message: what makes the radio transmit.
bool is_keying(const RadioCommand& command);

class CommandIntake {
 public:
  void add(RadioCommand command);
  // The next command to write: the unkey first, then the others in the order they came.
  std::optional<RadioCommand> take();

  bool empty() const { return !unkey_waiting_ && waiting_.empty(); }
  bool unkey_waiting() const { return unkey_waiting_; }
  // Commands waiting, the unkey counted.
  std::size_t size() const { return waiting_.size() + (unkey_waiting_ ? 1 : 0); }
  // A poll of a value about to change would bring back the old one: these tell the worker
  // which polls to hold. The VFO's frequency and mode change with a frequency, mode, data mode
  // or VFO command; a control with a set of that control.
  bool vfo_change_waiting() const;
  bool control_change_waiting(ControlId id) const;

 private:
  bool unkey_waiting_ = false;
  std::deque<RadioCommand> waiting_;
};

}  // namespace veltrona::comm
