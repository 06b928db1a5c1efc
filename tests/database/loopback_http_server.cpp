// POSIX sockets behind the loopback HTTP server of the download tests.
#include "loopback_http_server.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string_view>

namespace veltrona::database::testing {

namespace {
// Each poll waits at most this long before `stopping_` is checked again, so the destructor's join
// returns within about one such slice after it sets the flag.
constexpr int kPollMs = 20;

// Owns one descriptor and closes it when it goes out of scope. A negative value from a failed
// `accept` or `bound_listener` is held but never closed. Copying is deleted so that two owners
// cannot close the same descriptor.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

int bound_listener(std::uint16_t& port, int backlog = 8) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// Waits in `kPollMs` slices until `fd` has input (a closed peer also counts), `poll` fails, or
// `stopping_` is set. Callers read false as "give up", so a stopping server unwinds from any wait.
bool readable(int fd, const std::atomic<bool>& stopping) {
  pollfd entry{fd, POLLIN, 0};
  while (!stopping) {
    const int ready = ::poll(&entry, 1, kPollMs);
    if (ready > 0) return true;
    if (ready < 0) return false;
  }
  return false;
}

// `send` may accept only part of the bytes, so the loop sends until all are gone. `MSG_NOSIGNAL`
// turns writing to a closed peer into an error return instead of SIGPIPE.
bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

// Only two reason phrases are used. Anything below 400, redirections included, reads "OK"; for
// example 404 gives "HTTP/1.1 404 Error\r\n".
std::string status_line(int status) {
  return "HTTP/1.1 " + std::to_string(status) + (status < 400 ? " OK" : " Error") + "\r\n";
}
}  // namespace

LoopbackHttpServer::LoopbackHttpServer(ServerBehaviour behaviour)
    : behaviour_(std::move(behaviour)) {
  const bool never_accept = std::holds_alternative<FullBacklog>(behaviour_);
  listener_ = bound_listener(port_, never_accept ? 0 : 8);
  EXPECT_GE(listener_, 0) << "cannot listen on 127.0.0.1";
  if (never_accept) {
    // Connections of our own fill the queue; the kernel then ignores further attempts.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port_);
    // Non-blocking sockets, so `connect` returns at once while the handshake waits in the queue;
    // its result is ignored.
    for (int i = 0; i < 3; ++i) {
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      (void)::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
      queue_fillers_.push_back(filler);
    }
    // No serving thread is started, so `thread_` stays unjoinable and the destructor skips the
    // join.
    return;
  }
  // Started last, after `listener_` and `port_` are set, because `serve` reads `listener_` on the
  // new thread.
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Set before the join so that every `readable` loop in `serve` and `answer` ends.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  for (const int filler : queue_fillers_)
    ::close(filler);
  if (listener_ >= 0) ::close(listener_);
}

std::vector<std::string> LoopbackHttpServer::requested_targets() const {
  std::lock_guard lock(mutex_);
  return targets_;
}

// Clients are served one at a time. Each `Socket` closes its connection when `answer` returns,
// which is what ends a body sent without Content-Length.
void LoopbackHttpServer::serve() {
  while (listener_ >= 0 && readable(listener_, stopping_)) {
    const Socket client(::accept(listener_, nullptr, nullptr));
    if (client.get() >= 0) answer(client.get());
  }
}

void LoopbackHttpServer::answer(int client) {
  std::string request;
  char buffer[4096];
  // Only the request head is awaited; a request body is never read.
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (!readable(client, stopping_)) return;
    const ssize_t received = ::recv(client, buffer, sizeof buffer, 0);
    if (received <= 0) return;
    request.append(buffer, static_cast<std::size_t>(received));
  }
  // The target lies between the first two spaces: "GET /dx/sked-a26.csv HTTP/1.1" gives
  // "/dx/sked-a26.csv".
  const auto first_space = request.find(' ');
  const auto second_space = request.find(' ', first_space + 1);
  const std::string target = request.substr(first_space + 1, second_space - first_space - 1);
  {
    // Guarded because `requested_targets` reads the list from the test's thread.
    std::lock_guard lock(mutex_);
    targets_.push_back(target);
  }
  const ServeReply not_found{404, "not here"};
  // Null for `CloseHalfway`, `StallAfterAccept` and `FullBacklog`. `ServeByTarget` then replaces
  // it with its match or the 404.
  const ServeReply* reply = std::get_if<ServeReply>(&behaviour_);
  if (const auto* by_target = std::get_if<ServeByTarget>(&behaviour_)) {
    const auto found = by_target->replies.find(target);
    reply = found == by_target->replies.end() ? &not_found : &found->second;
  }
  if (reply) {
    std::string head = status_line(reply->status) + "Content-Type: text/csv\r\n";
    if (!reply->location.empty()) head += "Location: " + reply->location + "\r\n";
    if (reply->announce_length)
      head += "Content-Length: " + std::to_string(reply->body.size()) + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (send_all(client, head)) send_all(client, reply->body);
  } else if (const auto* halfway = std::get_if<CloseHalfway>(&behaviour_)) {
    // The full length is announced but only half is sent: a 10-byte body gives Content-Length 10,
    // 5 bytes, then the close.
    const std::string head = status_line(200) +
                             "Content-Length: " + std::to_string(halfway->body.size()) +
                             "\r\nConnection: close\r\n\r\n";
    if (send_all(client, head))
      send_all(client, std::string_view(halfway->body).substr(0, halfway->body.size() / 2));
  } else {
    // Silent until the client gives up or the server stops.
    while (readable(client, stopping_)) {
      // Whatever the client sends is discarded; the wait ends when the peer closes or the server
      // stops.
      if (::recv(client, buffer, sizeof buffer, 0) <= 0) return;
    }
  }
}

// The probe's port is bound and then released when `probe` is destroyed at return.
std::uint16_t unused_loopback_port() {
  std::uint16_t port = 0;
  const Socket probe(bound_listener(port));
  return port;
}

}  // namespace veltrona::database::testing
