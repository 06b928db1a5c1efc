// Reconnection: when a link that worked is lost (the port vanished, the radio stopped
// answering), the program connects again every 2 s with the connect button's own operation,
// until the radio answers; the transmitter stays released all along, and "Déconnecter" ends
// the attempts. The operator may turn it off (settings key "auto_reconnect").
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "veltrona/comm/link_messages.hpp"

namespace veltrona::app {

struct ControllerApp;

inline constexpr std::chrono::seconds kReconnectionInterval{2};

struct ReconnectionState {
  bool enabled = true;  // the operator's choice
  // The radio has answered on the present link: losing it now is losing a working link.
  bool radio_answered = false;
  bool active = false;   // attempts go on
  unsigned attempt = 0;  // the number of the last attempt made
  std::chrono::steady_clock::time_point next_attempt{};
  std::string lost_reason;  // why the link went, for the status text's tooltip
};

// While attempts go on, or one has opened the port and waits for the radio's first word.
bool reconnecting(const ControllerApp& app);

// A report from the radio arrived: the link works; an attempt under way has succeeded.
void note_radio_answered(ControllerApp& app);

// The link has just been torn down after `lost`; `before` is the state it was in. Starts (or
// goes on with) the attempts when the link had worked and the operator wants them.
void note_link_lost(ControllerApp& app, const ReconnectionState& before,
                    const comm::event::LinkLost& lost, std::chrono::steady_clock::time_point now);

// Makes the attempt that is due, if any; returns how long until the next one is due, for a
// frame to be asked for then.
std::optional<std::chrono::milliseconds> keep_reconnecting(
    ControllerApp& app, std::chrono::steady_clock::time_point now);

// The operator's "Déconnecter": no more attempts.
void stop_reconnecting(ControllerApp& app);

}  // namespace veltrona::app
