// A request to close the main window that a signal handler may make: request() only stores an
// atomic flag and writes one byte to a pipe, both async-signal-safe. The window host keeps a
// thread blocked on the pipe's other end that wakes the run loop, so that nothing polls.
#pragma once

#include <atomic>

namespace veltrona::host {

class CloseRequest {
 public:
  CloseRequest();
  ~CloseRequest();
  CloseRequest(const CloseRequest&) = delete;
  CloseRequest& operator=(const CloseRequest&) = delete;

  // Any thread, or a signal handler.
  void request();
  bool requested() const { return requested_.load(); }

  // For the host's waker thread: blocks until request() or release_waiter() was called, and
  // returns false after release_waiter().
  bool wait();
  void release_waiter();

 private:
  void write_byte(char byte);

  std::atomic<bool> requested_{false};
  std::atomic<bool> released_{false};  // Windows: the waker's stop flag
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace veltrona::host
