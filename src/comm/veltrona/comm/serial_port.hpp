// The serial port the link worker owns: 8N1, no flow control, DTR and RTS inactive, reads that
// wait at most 10 ms, or until a deadline or a wake-up from another thread, and report a
// time-out apart from errors, and a write-all with its own time-out. POSIX termios on Linux,
// the comm API on Windows.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veltrona/result.hpp"

namespace veltrona::comm {

struct ReadOutcome {
  enum class Kind { Data, TimedOut, Failed };
  Kind kind = Kind::TimedOut;
  std::size_t count = 0;    // bytes read, for Data
  std::string error;        // for Failed, in French (a vanished device is Failed)
  std::string detail = {};  // the system's own words for it, when it has any
};

// What a port that will not open says: held by another program (the kernel refused a second
// open, or another copy of this program holds its lock), or not open to this account.
inline constexpr std::string_view PORT_BUSY_TEXT = "Port occupé par un autre programme";
#ifndef _WIN32
// The advice for a port this account may not open: on Debian the serial ports belong to the
// dialout group.
std::string permission_advice(const std::string& name);
// The failure for an errno from opening or locking `name`, in French; the system's own words
// are its detail.
Error open_failure(const std::string& name, int error_number);
#endif

// Ends a SerialPort::read_until under way on another thread: the link worker waits on its port
// and on its command intake together. Any thread may wake it; a wake-up before the read is not
// lost (the read then returns at once) until cleared.
class PortWake {
 public:
  PortWake();
  ~PortWake();
  PortWake(const PortWake&) = delete;
  PortWake& operator=(const PortWake&) = delete;

  // Any thread.
  void wake() const;
  // The waiting thread, before it looks at what it was woken for.
  void clear() const;

 private:
  friend class SerialPort;
#ifdef _WIN32
  void* event_ = nullptr;  // a manual-reset event
#else
  int read_end_ = -1;  // a non-blocking pipe
  int write_end_ = -1;
  // Set once a byte is in the pipe: clear() reads it only then, not once per wait.
  mutable std::atomic<bool> written_{false};
#endif
};

class SerialPort {
 public:
  using Clock = std::chrono::steady_clock;

  // Opens `name` (a device path on Linux, "COM3" on Windows) at `baud_rate` bit/s.
  static Result<SerialPort> open(const std::string& name, std::uint32_t baud_rate);

  SerialPort(SerialPort&& other) noexcept;
  SerialPort& operator=(SerialPort&& other) noexcept;
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;
  ~SerialPort();

  // Returns at once with what is waiting, or after 10 ms with TimedOut.
  ReadOutcome read(std::span<std::uint8_t> buffer);
  // Returns at once with what is waiting, else with the first bytes to arrive, or with TimedOut
  // once `deadline` has passed or `wake` was woken (on Windows the wake-up is seen within 10 ms).
  ReadOutcome read_until(std::span<std::uint8_t> buffer, Clock::time_point deadline,
                         const PortWake& wake);
  // Writes every byte or fails (time-out or error).
  Status write_all(std::span<const std::uint8_t> bytes);

#ifdef _WIN32
  using NativeHandle = void*;  // a HANDLE, null once closed
#else
  using NativeHandle = int;  // a file descriptor, -1 once closed
#endif
  // The open port as the system knows it, for a process that must hold its own copy (the port
  // guardian); it stays owned by this object.
  NativeHandle native_handle() const;

 private:
#ifdef _WIN32
  explicit SerialPort(void* handle) : handle_(handle) {}
  void* handle_ = nullptr;
#else
  explicit SerialPort(int fd) : fd_(fd) {}
  int fd_ = -1;
#endif
};

// Names of the serial ports present, in natural order (COM2 before COM10, ttyUSB9 before
// ttyUSB10): on Linux USB adapters and on-board UARTs that have hardware behind them, as
// /dev paths; on Windows the COM names of the registry's device map.
Result<std::vector<std::string>> list_serial_ports();

}  // namespace veltrona::comm
