// The CAT server's sockets over POSIX: poll(), a pipe for the wake-up, MSG_NOSIGNAL sends.
#include "veltrona/catserver/tcp_sockets.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
namespace veltrona::catserver::net {

namespace {

std::string system_text(int error) {
  return std::strerror(error);
}

}  // namespace

bool Socket::valid() const {
  return handle_ >= 0;
}

void Socket::reset() {
  // Closes only a handle it owns, then marks it invalid so a second reset or the destructor never
  // closes the same descriptor twice.
  if (valid()) ::close(handle_);
  handle_ = invalid_handle();
}

NativeSocket Socket::invalid_handle() {
  // Failing socket(), accept4() and pipe2() calls give -1, so wrapping their result at once yields
  // an invalid Socket that the caller tests with valid().
  return -1;
}

// POSIX needs no library start, so failure() stays empty.
SocketLibrary::SocketLibrary() = default;
SocketLibrary::~SocketLibrary() = default;

bool is_ipv4_address(const std::string& text) {
  in_addr parsed{};
  // inet_pton returns 1 only for a complete dotted-quad address; 0 means malformed text.
  return ::inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

Result<Socket> listen_on(const std::string& address, std::uint16_t port, int backlog) {
  const std::string where = address + ":" + std::to_string(port);
  sockaddr_in wanted{};
  wanted.sin_family = AF_INET;
  wanted.sin_port = htons(port);
  // The address is checked before a socket exists, so a bad address opens no descriptor.
  if (::inet_pton(AF_INET, address.c_str(), &wanted.sin_addr) != 1)
    return Error{"adresse d'écoute invalide : " + address};
  Socket listener(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!listener.valid()) return Error{"écoute impossible : " + system_text(errno)};
  const int on = 1;
  ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // listen runs only if bind succeeded, so errno below belongs to whichever call failed.
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&wanted), sizeof wanted) != 0 ||
      ::listen(listener.get(), backlog) != 0) {
    return Error{"écoute impossible sur " + where + " : " + system_text(errno)};
  }
  return listener;
}

std::uint16_t local_port(const Socket& socket) {
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  // A failed lookup reports port 0.
  if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) return 0;
  return ntohs(bound.sin_port);
}

Socket accept_client(const Socket& listener) {
  // On the non-blocking listener, no waiting client gives -1 (EAGAIN) and so an invalid Socket;
  // the flags are set on the new socket in the same call.
  Socket client(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
  if (client.valid()) {
    const int on = 1;
    ::setsockopt(client.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A client whose machine vanished (cable pulled, suspended) sends no end of stream: the
    // keepalive probes find it within a minute, and with it goes any keying it held.
    const int idle_seconds = 20, interval_seconds = 10, probes = 3;
    ::setsockopt(client.get(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(client.get(), IPPROTO_TCP, TCP_KEEPIDLE, &idle_seconds, sizeof idle_seconds);
    ::setsockopt(client.get(), IPPROTO_TCP, TCP_KEEPINTVL, &interval_seconds,
                 sizeof interval_seconds);
    ::setsockopt(client.get(), IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  }
  return client;
}

TransferResult send_some(const Socket& socket, const char* data, std::size_t size) {
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE, reported as Failed, rather than a
    // SIGPIPE.
    const ssize_t sent = ::send(socket.get(), data, size, MSG_NOSIGNAL);
    // A partial send reports only the bytes taken; the caller sends the rest later.
    if (sent > 0) return {Transfer::Moved, static_cast<std::size_t>(sent)};
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {Transfer::WouldBlock};
    return {Transfer::Failed};
  }
}

TransferResult receive_some(const Socket& socket, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::recv(socket.get(), buffer, size, 0);
    if (got > 0) return {Transfer::Moved, static_cast<std::size_t>(got)};
    // Zero bytes means the peer closed its side, or that size was 0.
    if (got == 0) return {Transfer::Ended};
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {Transfer::WouldBlock};
    return {Transfer::Failed};
  }
}

Result<Waker> Waker::create() {
  int ends[2];
  // Non-blocking ends keep signal from stalling on a full pipe and let drain stop once it is
  // empty.
  if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
    return Error{"écoute impossible : " + system_text(errno)};
  Waker waker;
  waker.read_end_ = Socket(ends[0]);
  waker.write_end_ = Socket(ends[1]);
  return waker;
}

void Waker::signal() const {
  const char byte = 1;
  // A full pipe already holds a pending wake-up, so a failed write loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(write_end_.get(), &byte, 1);
}

void Waker::drain() const {
  char drained[64];
  // Reads until the pipe is empty (-1 with EAGAIN), leaving the read end not readable.
  while (::read(read_end_.get(), drained, sizeof drained) > 0) {
  }
}

bool poll_sockets(std::vector<PollEntry>& entries, int timeout_ms) {
  std::vector<pollfd> fds;
  fds.reserve(entries.size());
  for (const PollEntry& entry : entries) {
    short events = 0;
    if (entry.want_read) events |= POLLIN;
    if (entry.want_write) events |= POLLOUT;
    fds.push_back({entry.socket, events, 0});
  }
  const int ready = ::poll(fds.data(), fds.size(), timeout_ms);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // On timeout or error every flag is cleared, so stale results never survive.
    const short revents = ready > 0 ? fds[i].revents : 0;
    // A hang-up counts as readable so the next receive sees Ended.
    entries[i].readable = (revents & (POLLIN | POLLHUP)) != 0;
    entries[i].writable = (revents & POLLOUT) != 0;
    entries[i].broken = (revents & (POLLERR | POLLNVAL)) != 0;
  }
  // An interrupted wait reports success with nothing ready.
  return ready >= 0 || errno == EINTR;
}

void name_this_thread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

}  // namespace veltrona::catserver::net
