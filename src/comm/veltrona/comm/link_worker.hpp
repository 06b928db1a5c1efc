// The link worker: the one thread that owns the serial port. It carries out queued commands,
// polls the radio on its timetable, reads and decodes the replies, and watches for silence.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string_view>

#include "veltrona/channel.hpp"
#include "veltrona/comm/link_messages.hpp"
#include "veltrona/comm/link_thread.hpp"
#include "veltrona/comm/port_guardian.hpp"
#include "veltrona/comm/serial_port.hpp"
#include "veltrona/repaint.hpp"

namespace veltrona::comm {

using StopFlag = std::shared_ptr<std::atomic<bool>>;

inline constexpr std::chrono::milliseconds COMMAND_PAUSE{20};
inline constexpr std::chrono::milliseconds METER_POLL_PERIOD{40};
inline constexpr std::chrono::milliseconds TX_STATE_POLL_PERIOD{80};
inline constexpr std::chrono::milliseconds SLOW_POLL_PERIOD{150};
inline constexpr std::chrono::milliseconds WATCHDOG_SILENCE{2500};

inline constexpr std::string_view CAT_LOST_TEXT =
    "Liaison CAT perdue : l'émetteur ne répond plus (hors tension ou câble déconnecté)";
inline constexpr std::string_view SERIAL_LOST_PREFIX = "Liaison série perdue : ";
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
};

// Runs the worker cycle on the calling thread until a stop is asked for, the radio falls
// silent or a read fails; then closes the port and drops both channel ends.
void run_link_worker(LinkWorkerContext context);

}  // namespace veltrona::comm
