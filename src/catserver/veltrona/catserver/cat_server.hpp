// The CAT server: a thread of its own that listens on one TCP address, serves several clients
// at once (making room for newcomers by closing the longest idle) and answers them in the
// rigctld protocol. Reads answer at once from the state the GUI
// thread last published; sets go to the GUI thread as messages and are answered when it says
// how they went. Every connection is bounded (line length, waiting output); the thread is
// owned by the server object and joined when it is destroyed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "veltrona/catserver/cat_protocol.hpp"
#include "veltrona/channel.hpp"
#include "veltrona/repaint.hpp"
#include "veltrona/result.hpp"

namespace veltrona::catserver {

inline constexpr std::uint16_t kDefaultPort = 4532;
inline constexpr const char* kDefaultAddress = "127.0.0.1";

struct CatServerConfig {
  std::string address = kDefaultAddress;  // IPv4, dotted
  std::uint16_t port = kDefaultPort;      // 0: any free port (tests)
  // A client that sends nothing for this long is reported silent (its keying is released);
  // zero: never. A client that is gone is reported when its connection ends.
  std::chrono::milliseconds silence_limit{0};
  // A set the GUI thread has not answered after this long is answered "timed out".
  std::chrono::milliseconds answer_limit{2'000};
  // When every place is taken, a newcomer takes the place of the client idle the longest
  // (never one that keys the transmitter); with none to spare it is told so and closed.
  std::size_t max_clients = 32;
  std::size_t max_pending_output = 64 * 1024;  // a client that reads nothing more is dropped
};

using ClientId = std::uint32_t;

// To the GUI thread.
struct CatRequest {  // apply `change`, then answer `ticket`
  ClientId client;
  std::uint64_t ticket;
  CatSet change;
};
struct CatClientGone {
  ClientId client;
};
struct CatClientSilent {
  ClientId client;
};
using CatMessage = std::variant<CatRequest, CatClientGone, CatClientSilent>;

class CatServer {
 public:
  // Binds and listens on the calling thread (so a refusal is known at once), then starts the
  // serving thread. `wake_gui` is asked for a frame whenever a message is waiting.
  static Result<std::unique_ptr<CatServer>> start(const CatServerConfig& config,
                                                  RepaintHandle wake_gui);
  ~CatServer();  // closes every connection and joins the thread
  CatServer(const CatServer&) = delete;
  CatServer& operator=(const CatServer&) = delete;

  // GUI thread: what clients asked for, and the answers to their sets. A set is applied only
  // after `claim` says its client is still waiting: one whose deadline passed was answered
  // "timed out" and must not happen later. A claimed set is answered by `answer`.
  Receiver<CatMessage>& messages();
  bool claim(std::uint64_t ticket);
  void answer(std::uint64_t ticket, int code);
  // GUI thread: the state reads answer from from now on.
  void publish(const CatSnapshot& state);

  std::size_t client_count() const;
  // Clients turned away since the start because every place was taken by a busy one.
  std::size_t refused_count() const;
  std::size_t capacity() const;  // the most clients served at once
  std::uint16_t port() const;    // the bound port
  const std::string& address() const;

  struct Impl;

 private:
  explicit CatServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// "[ADDR:]PORT" (the command line's form): an IPv4 address and a port 1..65535. Without an
// address, `default_address`.
struct ListenAddress {
  std::string address;
  std::uint16_t port;
  bool operator==(const ListenAddress&) const = default;
};
Result<ListenAddress> parse_listen_address(std::string_view text,
                                           std::string_view default_address = kDefaultAddress);

}  // namespace veltrona::catserver
