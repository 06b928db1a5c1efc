// The few socket operations the CAT server needs, over POSIX sockets or Winsock: a listening
// IPv4 socket, non-blocking clients, a wake-up the serving thread can poll beside them, and one
// poll over all of them. Errors come back as values, with the system's own text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "veltrona/result.hpp"

namespace veltrona::catserver::net {

#if defined(_WIN32)
using NativeSocket = std::uintptr_t;  // SOCKET
#else
using NativeSocket = int;
#endif

// Owns one socket (or, for the POSIX wake-up, one pipe end) and closes it.
class Socket {
 public:
  Socket() = default;
  explicit Socket(NativeSocket handle) : handle_(handle) {}
  Socket(Socket&& other) noexcept : handle_(std::exchange(other.handle_, invalid_handle())) {}
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, invalid_handle());
    }
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { reset(); }

  bool valid() const;
  NativeSocket get() const { return handle_; }
  void reset();

 private:
  NativeSocket handle_ = invalid_handle();
  static NativeSocket invalid_handle();
};

// The socket library, for as long as this lives (Winsock must be started before any call and
// stopped after the last; nothing is needed elsewhere).
class SocketLibrary {
 public:
  SocketLibrary();
  ~SocketLibrary();
  SocketLibrary(const SocketLibrary&) = delete;
  SocketLibrary& operator=(const SocketLibrary&) = delete;
  // Empty when the library is usable, else why not.
  const std::string& failure() const { return failure_; }

 private:
  std::string failure_;
  [[maybe_unused]] bool started_ = false;  // only Winsock needs starting
};

// True for a dotted IPv4 address as the system reads one ("127.0.0.1").
bool is_ipv4_address(const std::string& text);

// A non-blocking socket listening on `address`:`port` (port 0: any free one), the address
// reusable at once after a restart. The error text names the system's reason.
Result<Socket> listen_on(const std::string& address, std::uint16_t port, int backlog);
std::uint16_t local_port(const Socket& socket);

// The next waiting client, non-blocking and without send delay; invalid when none is waiting.
Socket accept_client(const Socket& listener);

enum class Transfer { Moved, WouldBlock, Ended, Failed };
struct TransferResult {
  Transfer outcome;
  std::size_t bytes = 0;
};
// One send or receive; interrupted calls are retried. A receive of nothing means the peer ended
// the connection (Ended); a send to a closed peer fails without a signal.
TransferResult send_some(const Socket& socket, const char* data, std::size_t size);
TransferResult receive_some(const Socket& socket, char* buffer, std::size_t size);

// Another thread's nudge to a thread waiting in poll_sockets: `signal` from any thread makes
// `waitable` readable until `drain` is called.
class Waker {
 public:
  static Result<Waker> create();
  void signal() const;
  void drain() const;
  NativeSocket waitable() const { return read_end_.get(); }

 private:
  Socket read_end_, write_end_;  // the same socket on Windows: one connected to itself
};

struct PollEntry {
  NativeSocket socket;
  bool want_read = false;
  bool want_write = false;
  // Filled in by poll_sockets.
  bool readable = false;  // data, or the peer hung up
  bool writable = false;
  bool broken = false;  // an error on the socket, or not a socket
};
// Waits up to `timeout_ms` for any entry to become ready. False only on a failure other than an
// interruption (an interrupted wait returns true with nothing ready).
bool poll_sockets(std::vector<PollEntry>& entries, int timeout_ms);

// The name tools and benchmarks find the calling thread by, where the system has one.
void name_this_thread(const char* name);

}  // namespace veltrona::catserver::net
