// A small HTTP/1.1 server on 127.0.0.1 for the download tests: it answers every GET in one of
// a few ways (a body, an error status or a redirection, chosen by target or not, a body cut off
// halfway, or silence after the accept).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace veltrona::database::testing {

struct ServeReply {
  int status = 200;
  std::string body;
  bool announce_length = true;  // without it the body ends when the connection closes
  std::string location = {};    // a Location header, for a redirection
};
// One reply per request target; any other target gets 404.
struct ServeByTarget {
  std::map<std::string, ServeReply> replies;
};
// Announces the whole body's length, sends its first half, then closes the connection.
struct CloseHalfway {
  std::string body;
};
// Accepts the connection and never answers.
struct StallAfterAccept {};
// Never accepts, with the listen queue already full: a connection attempt gets no answer.
struct FullBacklog {};

using ServerBehaviour =
    std::variant<ServeReply, ServeByTarget, CloseHalfway, StallAfterAccept, FullBacklog>;

class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(ServerBehaviour behaviour);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  // The request targets received so far, in order ("/dx/sked-a26.csv").
  std::vector<std::string> requested_targets() const;

 private:
  void serve();
  void answer(int client);

  ServerBehaviour behaviour_;
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> targets_;
  std::vector<int> queue_fillers_;
  std::thread thread_;
};

// A loopback port on which nothing listens (bound once, then released).
std::uint16_t unused_loopback_port();

}  // namespace veltrona::database::testing
