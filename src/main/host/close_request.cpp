// The self-pipe behind CloseRequest (POSIX). On Windows, signal handlers already run on a
// thread of their own, and the waker simply polls the flag rarely.
#include "host/close_request.hpp"

#ifdef _WIN32
#include <chrono>
#include <thread>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace veltrona::host {

#ifdef _WIN32
CloseRequest::CloseRequest() = default;
CloseRequest::~CloseRequest() = default;
void CloseRequest::write_byte(char) {}
bool CloseRequest::wait() {
  while (!requested_.load() && !released_.load())
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return !released_.load();
}
void CloseRequest::release_waiter() {
  released_.store(true);
}
#else
CloseRequest::CloseRequest() {
  int fds[2];
  if (::pipe(fds) == 0) {
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    ::fcntl(read_fd_, F_SETFD, FD_CLOEXEC);
    ::fcntl(write_fd_, F_SETFD, FD_CLOEXEC);
    // A full pipe already holds a wake-up: a signal handler must never block on it.
    ::fcntl(write_fd_, F_SETFL, O_NONBLOCK);
  }
}

CloseRequest::~CloseRequest() {
  if (read_fd_ >= 0) ::close(read_fd_);
  if (write_fd_ >= 0) ::close(write_fd_);
}

void CloseRequest::write_byte(char byte) {
  if (write_fd_ < 0) return;
  const int saved_errno = errno;  // a signal handler must leave errno as it found it
  [[maybe_unused]] const ssize_t written = ::write(write_fd_, &byte, 1);
  errno = saved_errno;
}

bool CloseRequest::wait() {
  if (read_fd_ < 0) return false;
  char byte = 0;
  for (;;) {
    const ssize_t got = ::read(read_fd_, &byte, 1);
    if (got == 1) return byte == 'c';
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

void CloseRequest::release_waiter() {
  write_byte('q');
}
#endif

void CloseRequest::request() {
  requested_.store(true);
  write_byte('c');
}

}  // namespace veltrona::host
