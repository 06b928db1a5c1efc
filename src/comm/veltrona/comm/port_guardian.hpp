// The port guardian: while the link is up, a small process holds its own copy of the open serial
// port and watches the program. Should the program end without closing the link (killed,
// aborted, crashed), it writes the unkey frame FE FE 94 E0 1C 00 00 FD and, when the transmitter
// may have been keyed, creates a marker file so that the next start can say so.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "veltrona/comm/serial_port.hpp"
#include "veltrona/result.hpp"

namespace veltrona::comm {

// How a guardian is started. Both paths are named, so that they cannot be swapped.
struct GuardianSetup {
  // The guardian's executable, started with "--port-guardian"; its main() must begin with
  // run_port_guardian_if_asked(). The station gives this_program(); a program without that
  // entry (a test runner) must not be given, or it would run as itself until the arming
  // time-out kills it.
  std::filesystem::path program;
  // The file the guardian creates when the program ended while keyed; empty for none.
  std::filesystem::path keyed_marker;
};

// The running executable, named so that it stays the same file even if it has been replaced on
// disk since (an upgrade while the station runs): /proc/self/exe on Linux.
std::filesystem::path this_program();

class PortGuardian {
 public:
  // Starts a guardian on `port` and returns once it is armed: it holds the port and its end of
  // the watch, and nothing else of the program's (no socket, database or window connection).
  // On failure no guardian is left behind; the port works as before.
  static Result<PortGuardian> start(const SerialPort& port, const GuardianSetup& setup);

  PortGuardian(PortGuardian&& other) noexcept;
  PortGuardian& operator=(PortGuardian&& other) noexcept;
  PortGuardian(const PortGuardian&) = delete;
  PortGuardian& operator=(const PortGuardian&) = delete;
  ~PortGuardian();  // a clean end, as release()

  // Whether the transmitter may be keyed: say true before writing a key command, false once the
  // unkey has been written. Fails when the guardian is no longer there to watch.
  Status note_keyed(bool keyed);

  // The link was closed properly: the guardian ends writing nothing and has been collected when
  // this returns. Call it after the last unkey and before closing the port. Idempotent.
  void release();

  bool armed() const;
  // The guardian process's identifier while armed (0 otherwise), for logs and tests.
  std::int64_t process_id() const;

 private:
#ifdef _WIN32
  PortGuardian(void* process, void* notes, std::int64_t id)
      : process_(process), notes_(notes), id_(id) {}
  void* process_ = nullptr;  // HANDLE of the guardian process
  void* notes_ = nullptr;    // HANDLE of the pipe's write end; the guardian reads the other end
  std::int64_t id_ = 0;
#else
  PortGuardian(int pid, int notes) : pid_(pid), notes_(notes) {}
  int pid_ = 0;     // the guardian process
  int notes_ = -1;  // our end of the socket pair; the guardian sees its end close with us
#endif
};

// The program's entry calls this first: when the program was started as a port guardian
// ("--port-guardian ..."), it runs the guardian and returns its exit status; otherwise nothing.
std::optional<int> run_port_guardian_if_asked(int argc, char** argv);

}  // namespace veltrona::comm
