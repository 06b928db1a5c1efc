// The CAT server's sockets over Winsock: WSAPoll, and for the wake-up a UDP socket connected to
// itself on the loopback address (WSAPoll waits on sockets only).
#include "veltrona/catserver/tcp_sockets.hpp"

// <windows.h>, lean: it brings no Winsock of its own, so Winsock 2 may follow it.
#include "veltrona/win32_text.hpp"

#include <winsock2.h>
#include <ws2tcpip.h>
// After winsock2.h: tcp_keepalive and SIO_KEEPALIVE_VALS.
#include <mstcpip.h>

namespace veltrona::catserver::net {

namespace {

SOCKET native(NativeSocket handle) {
  return static_cast<SOCKET>(handle);
}

std::string socket_error_text() {
  return win32::error_text(static_cast<DWORD>(WSAGetLastError()));
}

bool make_non_blocking(SOCKET socket) {
  u_long on = 1;
  return ::ioctlsocket(socket, FIONBIO, &on) == 0;
}

}  // namespace

bool Socket::valid() const {
  return native(handle_) != INVALID_SOCKET;
}

void Socket::reset() {
  if (valid()) ::closesocket(native(handle_));
  handle_ = invalid_handle();
}

NativeSocket Socket::invalid_handle() {
  return static_cast<NativeSocket>(INVALID_SOCKET);
}

SocketLibrary::SocketLibrary() {
  WSADATA data{};
  const int status = ::WSAStartup(MAKEWORD(2, 2), &data);
  started_ = status == 0;
  if (!started_) failure_ = win32::error_text(static_cast<DWORD>(status));
}

SocketLibrary::~SocketLibrary() {
  if (started_) ::WSACleanup();
}

bool is_ipv4_address(const std::string& text) {
  const SocketLibrary library;
  in_addr parsed{};
  return library.failure().empty() && ::inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

Result<Socket> listen_on(const std::string& address, std::uint16_t port, int backlog) {
  const std::string where = address + ":" + std::to_string(port);
  sockaddr_in wanted{};
  wanted.sin_family = AF_INET;
  wanted.sin_port = htons(port);
  if (::inet_pton(AF_INET, address.c_str(), &wanted.sin_addr) != 1)
    return Error{"adresse d'écoute invalide : " + address};
  Socket listener(static_cast<NativeSocket>(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)));
  if (!listener.valid() || !make_non_blocking(native(listener.get())))
    return Error{"écoute impossible : " + socket_error_text()};
  // No SO_REUSEADDR here: on Windows it would let another program take over a port we listen
  // on, and a closed listener's port can be bound again at once without it.
  if (::bind(native(listener.get()), reinterpret_cast<const sockaddr*>(&wanted), sizeof wanted) !=
          0 ||
      ::listen(native(listener.get()), backlog) != 0) {
    return Error{"écoute impossible sur " + where + " : " + socket_error_text()};
  }
  return listener;
}

std::uint16_t local_port(const Socket& socket) {
  sockaddr_in bound{};
  int length = sizeof bound;
  if (::getsockname(native(socket.get()), reinterpret_cast<sockaddr*>(&bound), &length) != 0)
    return 0;
  return ntohs(bound.sin_port);
}

Socket accept_client(const Socket& listener) {
  Socket client(static_cast<NativeSocket>(::accept(native(listener.get()), nullptr, nullptr)));
  if (!client.valid()) return client;
  // An accepted socket inherits the listener's blocking mode; set it anyway, as on POSIX.
  if (!make_non_blocking(native(client.get()))) return Socket();
  const BOOL on = TRUE;
  ::setsockopt(native(client.get()), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on),
               sizeof on);
  // A client whose machine vanished sends no end of stream: keepalive probes find it (after
  // 20 s of quiet, every 10 s), and with it goes any keying it held.
  tcp_keepalive keepalive{};
  keepalive.onoff = 1;
  keepalive.keepalivetime = 20'000;
  keepalive.keepaliveinterval = 10'000;
  DWORD returned = 0;
  ::WSAIoctl(native(client.get()), SIO_KEEPALIVE_VALS, &keepalive, sizeof keepalive, nullptr, 0,
             &returned, nullptr, nullptr);
  return client;
}

namespace {

int clamp_size(std::size_t size) {
  constexpr std::size_t kLargest = 1 << 30;
  return static_cast<int>(size < kLargest ? size : kLargest);
}

}  // namespace

TransferResult send_some(const Socket& socket, const char* data, std::size_t size) {
  for (;;) {
    const int sent = ::send(native(socket.get()), data, clamp_size(size), 0);
    if (sent > 0) return {Transfer::Moved, static_cast<std::size_t>(sent)};
    const int error = sent < 0 ? WSAGetLastError() : 0;
    if (error == WSAEINTR) continue;
    if (error == WSAEWOULDBLOCK) return {Transfer::WouldBlock};
    return {Transfer::Failed};
  }
}

TransferResult receive_some(const Socket& socket, char* buffer, std::size_t size) {
  for (;;) {
    const int got = ::recv(native(socket.get()), buffer, clamp_size(size), 0);
    if (got > 0) return {Transfer::Moved, static_cast<std::size_t>(got)};
    if (got == 0) return {Transfer::Ended};
    const int error = WSAGetLastError();
    if (error == WSAEINTR) continue;
    if (error == WSAEWOULDBLOCK) return {Transfer::WouldBlock};
    return {Transfer::Failed};
  }
}

Result<Waker> Waker::create() {
  Socket nudge(static_cast<NativeSocket>(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)));
  if (!nudge.valid()) return Error{"écoute impossible : " + socket_error_text()};
  sockaddr_in loopback{};
  loopback.sin_family = AF_INET;
  loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  loopback.sin_port = 0;
  int length = sizeof loopback;
  if (::bind(native(nudge.get()), reinterpret_cast<const sockaddr*>(&loopback), sizeof loopback) !=
          0 ||
      ::getsockname(native(nudge.get()), reinterpret_cast<sockaddr*>(&loopback), &length) != 0 ||
      ::connect(native(nudge.get()), reinterpret_cast<const sockaddr*>(&loopback),
                sizeof loopback) != 0 ||
      !make_non_blocking(native(nudge.get()))) {
    return Error{"écoute impossible : " + socket_error_text()};
  }
  Waker waker;
  waker.read_end_ = std::move(nudge);
  return waker;
}

void Waker::signal() const {
  const char byte = 1;
  [[maybe_unused]] const int sent = ::send(native(read_end_.get()), &byte, 1, 0);
}

void Waker::drain() const {
  char drained[64];
  while (::recv(native(read_end_.get()), drained, sizeof drained, 0) > 0) {
  }
}

bool poll_sockets(std::vector<PollEntry>& entries, int timeout_ms) {
  // WSAPoll takes only entries that ask for something; the others are left as they are.
  std::vector<WSAPOLLFD> fds;
  std::vector<std::size_t> polled;
  fds.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    PollEntry& entry = entries[i];
    entry.readable = entry.writable = entry.broken = false;
    SHORT events = 0;
    if (entry.want_read) events |= POLLRDNORM;
    if (entry.want_write) events |= POLLWRNORM;
    if (events == 0) continue;
    fds.push_back({native(entry.socket), events, 0});
    polled.push_back(i);
  }
  if (fds.empty()) {
    ::Sleep(static_cast<DWORD>(timeout_ms < 0 ? 0 : timeout_ms));
    return true;
  }
  const int ready = ::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeout_ms);
  if (ready == SOCKET_ERROR) return WSAGetLastError() == WSAEINTR;
  for (std::size_t k = 0; k < fds.size(); ++k) {
    PollEntry& entry = entries[polled[k]];
    const SHORT revents = fds[k].revents;
    entry.readable = (revents & (POLLRDNORM | POLLHUP)) != 0;
    entry.writable = (revents & POLLWRNORM) != 0;
    entry.broken = (revents & (POLLERR | POLLNVAL)) != 0;
  }
  return true;
}

void name_this_thread(const char*) {
  // Thread names need Windows 10's SetThreadDescription; nothing reads them there.
}

}  // namespace veltrona::catserver::net
