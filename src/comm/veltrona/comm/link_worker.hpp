// The link worker: the one thread that owns the serial port. It carries out queued commands,
// polls the radio on its timetable, reads and decodes the replies, and watches for silence.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "veltrona/channel.hpp"
#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/link_messages.hpp"
#include "veltrona/comm/link_thread.hpp"
#include "veltrona/comm/port_guardian.hpp"
#include "veltrona/comm/serial_port.hpp"
#include "veltrona/repaint.hpp"

namespace veltrona::comm {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

inline constexpr std::chrono::milliseconds COMMAND_PAUSE{20};
inline constexpr std::chrono::milliseconds CYCLE_PAUSE{5};
inline constexpr std::chrono::milliseconds METER_POLL_PERIOD{40};
inline constexpr std::chrono::milliseconds TX_STATE_POLL_PERIOD{80};
inline constexpr std::chrono::milliseconds SLOW_POLL_PERIOD{150};
inline constexpr std::chrono::milliseconds WATCHDOG_SILENCE{2500};
// At the start of a link the slow polls go round once at this pace, so that the display shows
// the radio's own state (both VFOs, every control) within a fraction of a second.
inline constexpr std::chrono::milliseconds READING_PASS_PERIOD{20};
// A value read back after the program changed it (the VFOs after a VFO key, a field the radio
// refused) is asked for this long after: past the interface's hold-off, which would drop it.
inline constexpr std::chrono::milliseconds READ_BACK_DELAY{600};
// A radio switched on by the program boots for about 4 s; until it answers, this long at most,
// its silence is not a lost link.
inline constexpr std::chrono::milliseconds WAKE_PATIENCE{8000};

inline constexpr std::string_view CAT_LOST_TEXT =
    "Liaison CAT perdue : l'émetteur ne répond plus (hors tension ou câble déconnecté)";
inline constexpr std::string_view SERIAL_LOST_PREFIX = "Liaison série perdue : ";
inline constexpr std::string_view WAKE_FAILED_TEXT =
    "La radio ne répond pas après l'allumage (8 s) : vérifiez le câble et l'adresse CI-V";
inline constexpr std::string_view OPEN_FAILED_PREFIX = "Erreur d'ouverture: ";

// Everything the worker thread owns from its start.
struct LinkWorkerContext {
  Sender<LinkEvent> events;
  Receiver<RadioCommand> commands;
  RepaintHandle repaint;
  StopFlag stop_flag;
  SerialPort port;
  // Shared with the thread's owner: its own stop request and the drain deadline.
  std::shared_ptr<WorkerSignals> signals = std::make_shared<WorkerSignals>();
  // The port's guardian to start once the worker runs; none for tests and tools.
  std::optional<GuardianSetup> guardian = std::nullopt;
  // The radio's CI-V address: frames go to it, and only frames from it are taken.
  std::uint8_t radio_address = TRANSCEIVER_ADDRESS;
};

// Runs the worker cycle on the calling thread until a stop is asked for, the radio falls
// silent or a read fails; then closes the port and drops both channel ends.
void run_link_worker(LinkWorkerContext context);

}  // namespace veltrona::comm
