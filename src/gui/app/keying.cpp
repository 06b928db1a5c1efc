// Keying, unkeying and the transmit time-out.
#include "veltrona/app/keying.hpp"

#include "veltrona/app/controller_app.hpp"

namespace veltrona::app {

bool key_transmitter(ControllerApp& app, bool on, KeyingSource source) {
  // A Link source is the radio reporting its own transmit state.
  const bool from_link = source.kind == KeyingSource::Kind::Link;
  // Nobody keys a radio that has not answered since the link came back.
  if (on && !from_link && (!app.connected() || reconnecting(app))) return false;
  const auto now = Clock::now();
  if (on) {
    // The start time is reset only for a new keying. A repeat while keyed keeps it, so the
    // time-out counts from the first keying.
    if (!app.ptt_active || !app.keying.keyed_by) app.keying.keyed_since = now;
    // A radio report confirming a keying the operator asked for keeps its source.
    if (!from_link || !app.keying.keyed_by) app.keying.keyed_by = source;
  } else {
    app.keying.keyed_by.reset();
  }
  app.ptt_active = on;
  // A radio report only mirrors the state: no command goes back, and it is not a user action.
  if (from_link) return true;
  // Records whether the space bar keyed, so handle_space_bar can unkey when the key is no longer
  // held.
  app.keying.space_bar_holds = on && source.kind == KeyingSource::Kind::SpaceBar;
  app.last_user_action = now;
  app.send_command(comm::command::SetPtt{on});
  return true;
}

bool handle_space_bar(ControllerApp& app, const SpaceBarInput& space) {
  // With the lock on, each press toggles transmission, and releasing does nothing.
  if (app.tx_lock) {
    if (!space.may_key || !space.pressed) return false;
    return key_transmitter(app, !app.ptt_active, KeyingSource::space_bar());
  }
  bool changed = false;
  if (space.may_key && space.pressed && !app.ptt_active)
    changed |= key_transmitter(app, true, KeyingSource::space_bar());
  // Releasing the space bar unkeys whatever keyed the transmitter.
  const bool released = app.ptt_active && space.released;
  // Also unkeys when the space bar keyed and is no longer down, even if the release itself was not
  // seen.
  const bool let_go = app.keying.space_bar_holds && !space.down;
  if (released || let_go) changed |= key_transmitter(app, false, KeyingSource::space_bar());
  return changed;
}

std::optional<std::chrono::milliseconds> enforce_transmit_time_out(ControllerApp& app,
                                                                   Clock::time_point now) {
  // A time-out of 0 seconds turns the limit off.
  if (!app.ptt_active || app.tx_timeout_seconds == 0) return std::nullopt;
  const auto limit = std::chrono::seconds(app.tx_timeout_seconds);
  const auto lasted = now - app.keying.keyed_since;
  // Returns the time left, rounded up, so a repaint at that moment finds the limit reached. For
  // example, 179.4 s left gives 179400 ms.
  if (lasted < limit) return std::chrono::ceil<std::chrono::milliseconds>(limit - lasted);
  key_transmitter(app, false, KeyingSource::time_out());
  app.status_text = "Émission coupée : minuterie de " + time_out_text(app.tx_timeout_seconds);
  app.status_is_error = true;
  return std::nullopt;
}

std::string time_out_text(std::uint32_t seconds) {
  // 180 gives "3 min"; 90 gives "90 s".
  if (seconds % 60 == 0) return std::to_string(seconds / 60) + " min";
  return std::to_string(seconds) + " s";
}

}  // namespace veltrona::app
