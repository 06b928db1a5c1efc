// Reconnecting to a radio that went away, through ControllerApp::start_link, as the connect
// button does.
#include "veltrona/app/reconnection.hpp"

#include "veltrona/app/controller_app.hpp"
#include "veltrona/bounded_text.hpp"

namespace veltrona::app {

namespace {

std::string attempt_text(const ControllerApp& app) {
  return "Reconnexion à " + app.port_name + " (essai " + std::to_string(app.reconnection.attempt) +
         ")";
}

}  // namespace

bool reconnecting(const ControllerApp& app) {
  return app.reconnection.active;
}

void note_radio_answered(ControllerApp& app) {
  ReconnectionState& state = app.reconnection;
  state.radio_answered = true;
  if (!state.active) return;
  state.active = false;
  state.attempt = 0;
  app.set_status("Liaison rétablie (" + app.port_name + ")", false);
}

void note_link_lost(ControllerApp& app, const ReconnectionState& before,
                    const comm::event::LinkLost& lost, std::chrono::steady_clock::time_point now) {
  ReconnectionState& state = app.reconnection;
  if (!state.enabled || !(before.active || before.radio_answered)) return;
  state.active = true;
  state.attempt = before.active ? before.attempt : 0;
  if (!before.active) state.lost_reason = bounded_text(lost.reason, kMaxOutsideText);
  state.next_attempt = now + kReconnectionInterval;
  // The first loss says why; later ones are attempts that failed, told by the next attempt.
  if (before.active)
    app.set_status(attempt_text(app), true, state.lost_reason + "\n" + lost.reason);
}

std::optional<std::chrono::milliseconds> keep_reconnecting(
    ControllerApp& app, std::chrono::steady_clock::time_point now) {
  ReconnectionState& state = app.reconnection;
  if (state.active && !state.enabled) {  // turned off meanwhile
    stop_reconnecting(app);
    return std::nullopt;
  }
  if (!state.active || app.connected()) return std::nullopt;
  if (now < state.next_attempt)
    return std::chrono::ceil<std::chrono::milliseconds>(state.next_attempt - now);
  ++state.attempt;
  const Status started = app.start_link();
  // start_link said "Liaison établie": not until the radio answers.
  app.set_status(attempt_text(app), true,
                 started ? state.lost_reason : state.lost_reason + "\n" + started.error());
  if (started) return std::nullopt;  // the link's own news tells what comes of it
  state.next_attempt = now + kReconnectionInterval;
  return std::chrono::duration_cast<std::chrono::milliseconds>(kReconnectionInterval);
}

void stop_reconnecting(ControllerApp& app) {
  ReconnectionState& state = app.reconnection;
  const bool was_active = state.active;
  state.active = false;
  state.attempt = 0;
  state.radio_answered = false;
  if (was_active) app.set_status("Reconnexion arrêtée (" + app.port_name + ")", false);
}

}  // namespace veltrona::app
