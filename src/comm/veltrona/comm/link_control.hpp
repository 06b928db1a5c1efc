// Bringing the radio link up and down: the link handle the application record holds, what is
// written at connecting (nothing of the radio's settings unless the operator asked for it),
// and port discovery.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "veltrona/channel.hpp"
#include "veltrona/comm/link_messages.hpp"
#include "veltrona/comm/link_thread.hpp"
#include "veltrona/comm/link_worker.hpp"
#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/mode.hpp"
#include "veltrona/repaint.hpp"
#include "veltrona/result.hpp"
#include "veltrona/vfo_state.hpp"

namespace veltrona::comm {

// The link state of the application record: present channel ends while a worker may run, and
// the worker's thread, owned (joined when the handle goes, after its stop).
struct LinkHandle {
  bool connected = false;
  std::optional<Sender<RadioCommand>> command_sender;
  std::optional<Receiver<LinkEvent>> event_receiver;
  StopFlag link_stop_flag = std::make_shared<std::atomic<bool>>(false);
  LinkThread worker;
  // Each worker starts a port guardian with this; none in tests.
  std::optional<GuardianSetup> guardian;
  // The radio's CI-V address (its menu setting, 94 unless changed), for the next connection.
  std::uint8_t radio_address = TRANSCEIVER_ADDRESS;
};

// How long the program's exit waits for the worker to write what is queued (the unkey first
// of all) and close the port.
inline constexpr std::chrono::milliseconds EXIT_PATIENCE{1000};

// What the program knows of the radio, pushed to it on connecting when the operator asks.
struct RadioSnapshot : RadioControls {
  std::array<VfoState, 2> vfos{};  // A, B
  std::uint8_t active_vfo = 0;
  bool scope_enabled = false;
};

// The 29 commands, in order, that set the radio to `state`; the last one unkeys.
std::vector<RadioCommand> resynchronisation_burst(const RadioSnapshot& state);

// What a connection writes before anything the operator does. The worker reads the radio by
// itself as soon as it runs; by default the only command is the scope stream the program
// needs (27 11 01, when the scope is on). With `apply_saved_state`, the resynchronisation burst
// instead. Neither ever keys.
std::vector<RadioCommand> connect_commands(const RadioSnapshot& state, bool apply_saved_state);

// Opens the port and starts a worker on it, on a thread the result owns. On failure:
// "Erreur d'ouverture: " and the reason, and everything given is released.
Result<LinkThread> spawn_link_worker(const std::string& port_name, std::uint32_t baud_rate,
                                     Receiver<RadioCommand> commands, Sender<LinkEvent> events,
                                     StopFlag stop_flag, RepaintHandle repaint,
                                     std::optional<GuardianSetup> guardian = std::nullopt,
                                     std::uint8_t radio_address = TRANSCEIVER_ADDRESS);

// Starts a worker that first waits for `previous` to end (it holds the port, which is opened
// exclusively), then opens the port and runs. Returns at once. A port that cannot be opened
// ends the link with a LinkLost carrying "Erreur d'ouverture: " and the reason.
LinkThread spawn_link_worker_after(LinkThread previous, const std::string& port_name,
                                   std::uint32_t baud_rate, Receiver<RadioCommand> commands,
                                   Sender<LinkEvent> events, StopFlag stop_flag,
                                   RepaintHandle repaint, std::optional<GuardianSetup> guardian,
                                   std::uint8_t radio_address = TRANSCEIVER_ADDRESS);

// New channels, a fresh stop flag, a new worker, then `opening` (see connect_commands), after
// an unkey when the previous worker lost the radio while it may have been keyed; it never
// waits for a previous
// worker. When none is still running the port is opened here: `connected` is set only on
// success, and on failure the new, workerless channel ends stay in `link`. When the previous
// worker is still busy with its queue, the new one takes over once it has ended, and a failure
// to open then arrives as LinkLost. Each connection has a flag of its own, so a previous worker
// sees its own raised flag and ends, whatever the next connection does.
Status start_link(LinkHandle& link, const std::string& port_name, std::uint32_t baud_rate,
                  std::vector<RadioCommand> opening, RepaintHandle repaint);

// Unkeys (ahead of anything queued), sends Stop, raises the stop flag, drops both channel ends.
// Does not wait for the worker, which writes what was queued (a keying excepted), unkeys if
// the radio may still be keyed, closes the port and ends; its thread stays owned by `link`
// until the next start or the handle's end.
void stop_link(LinkHandle& link);

// stop_link, then waits at most `patience` for the worker to write what is queued and close
// the port. True when it has ended.
bool stop_link_and_wait(LinkHandle& link, std::chrono::milliseconds patience = EXIT_PATIENCE);

// Connects and switches the radio on first; the worker waits for the radio to wake before it
// reads it and writes `opening`.
Status power_on(LinkHandle& link, const std::string& port_name, std::uint32_t baud_rate,
                std::vector<RadioCommand> opening, RepaintHandle repaint);

// If connected: switches the radio off and disconnects; the worker writes the 18 00 (and the
// unkey) before it ends.
void power_off(LinkHandle& link);

// The serial ports present, in the order the system lists them; an error leaves `ports` as is.
void refresh_ports(std::vector<std::string>& ports);

}  // namespace veltrona::comm
