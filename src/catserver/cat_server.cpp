// The serving thread: one poll loop over the listening socket, the clients and a wake-up.
// Each pass is bounded (a few accepts, one read and a limited number of lines per client), so a
// flooding client cannot starve the others or the stop request.
#include "veltrona/catserver/cat_server.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "veltrona/catserver/tcp_sockets.hpp"
#include "veltrona/decimal.hpp"

namespace veltrona::catserver {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of input kept per client: a few full lines. Reading stops while it is full.
constexpr std::size_t kInputLimit = 4 * (kMaxLineLength + 2);
constexpr std::size_t kLinesPerPass = 64;
constexpr int kAcceptsPerPass = 16;
constexpr auto kLongestWait = std::chrono::milliseconds(250);
// Connections the system holds for the server between two passes: a burst of clients (a
// logging program and its helpers all starting at once) is not turned away.
constexpr int kListenBacklog = 128;

struct Waiting {
  std::uint64_t ticket;
  Clock::time_point deadline;
  ResponseForm form;
  std::optional<bool> keys;  // a keying (true) or an unkey (false)
};

struct Client {
  ClientId id;
  net::Socket socket;
  std::string input;
  bool discarding = false;        // inside an over-long line: dropped up to its end
  std::deque<ParsedLine> queued;  // the rest of a line of several commands
  ClientFacts facts;
  std::string output;
  std::optional<Waiting> waiting;
  Clock::time_point last_heard;
  bool silence_reported = false;
  // Its last keying set went through and no unkey since: it is never closed to make room.
  bool keying = false;
  bool input_ended = false;  // it sent all it will: answered, then closed
  bool closing = false;      // close once the output is written
  bool dead = false;         // close now

  // Nothing under way for it: no set waiting, nothing queued, nothing unsent.
  bool idle() const { return !waiting && queued.empty() && output.empty() && input.empty(); }
};

}  // namespace

struct CatServer::Impl {
  CatServerConfig config;
  RepaintHandle wake_gui;
  net::SocketLibrary sockets;  // first in, last out: every socket below lives within it
  net::Socket listener;
  std::optional<net::Waker> waker;
  std::uint16_t bound_port = 0;

  Sender<CatMessage> to_gui;
  Receiver<CatMessage> from_server;

  std::mutex mutex;  // guards `answers`, `claimed`, `expired` and `snapshot`
  std::vector<std::pair<std::uint64_t, int>> answers;
  // Sets the GUI thread has taken on, and sets answered "timed out" it has not seen yet.
  std::unordered_set<std::uint64_t> claimed, expired;
  std::shared_ptr<const CatSnapshot> snapshot = std::make_shared<CatSnapshot>();

  std::atomic<bool> stop{false};
  std::atomic<std::size_t> clients_connected{0};
  std::atomic<std::size_t> clients_refused{0};
  std::thread thread;

  // Serving thread only.
  std::vector<Client> clients;
  ClientId next_client = 1;
  std::uint64_t next_ticket = 1;

  Impl(CatServerConfig c, RepaintHandle wake,
       std::pair<Sender<CatMessage>, Receiver<CatMessage>> ch)
      : config(std::move(c)),
        wake_gui(std::move(wake)),
        to_gui(std::move(ch.first)),
        from_server(std::move(ch.second)) {}

  void wake() const {
    if (waker) waker->signal();
  }

  void tell_gui(CatMessage message) {
    (void)to_gui.send(std::move(message));
    wake_gui.request_repaint();
  }

  void run();
  void accept_clients();
  bool make_room();
  void read_from(Client& client, Clock::time_point now);
  void handle_lines(Client& client, const CatSnapshot& state, Clock::time_point now);
  void handle_line(Client& client, std::string_view line, const CatSnapshot& state,
                   Clock::time_point now);
  void run_queued(Client& client, const CatSnapshot& state, Clock::time_point now);
  void run_command(Client& client, ParsedLine& parsed, const CatSnapshot& state,
                   Clock::time_point now);
  void queue_output(Client& client, std::string_view text) const;
  void write_to(Client& client) const;
  void take_answers();
  void check_deadlines(Clock::time_point now);
  void drop_finished_clients();
  int poll_timeout(Clock::time_point now) const;
  bool silence_watched() const { return config.silence_limit > std::chrono::milliseconds(0); }
};

void CatServer::Impl::queue_output(Client& client, std::string_view text) const {
  if (client.output.size() + text.size() > config.max_pending_output) {
    client.dead = true;  // it stopped reading: nothing more is kept for it
    return;
  }
  client.output.append(text);
}

void CatServer::Impl::write_to(Client& client) const {
  while (!client.output.empty() && !client.dead) {
    const net::TransferResult sent =
        net::send_some(client.socket, client.output.data(), client.output.size());
    if (sent.outcome == net::Transfer::Moved) {
      client.output.erase(0, sent.bytes);
    } else if (sent.outcome == net::Transfer::WouldBlock) {
      return;
    } else {
      client.dead = true;
    }
  }
  if (client.output.empty() && client.closing) client.dead = true;
}

// When every place is taken, the client that has been idle longest goes, unless it keys the
// transmitter or has something under way. False when no one can go.
bool CatServer::Impl::make_room() {
  Client* longest_idle = nullptr;
  for (Client& client : clients) {
    if (client.dead || client.keying || !client.idle()) continue;
    if (longest_idle == nullptr || client.last_heard < longest_idle->last_heard)
      longest_idle = &client;
  }
  if (longest_idle == nullptr) return false;
  longest_idle->dead = true;
  drop_finished_clients();
  return true;
}

void CatServer::Impl::accept_clients() {
  for (int i = 0; i < kAcceptsPerPass; ++i) {
    net::Socket socket = net::accept_client(listener);
    if (!socket.valid()) return;
    if (clients.size() >= config.max_clients && !make_room()) {
      // Told why before it is closed: a busy line, on its own, as an answer would be.
      const std::string refusal = answer_status({}, kBusy);
      (void)net::send_some(socket, refusal.data(), refusal.size());
      clients_refused.fetch_add(1);
      wake_gui.request_repaint();  // the window shows the refusals
      continue;
    }
    Client client;
    client.id = next_client++;
    client.socket = std::move(socket);
    client.last_heard = Clock::now();
    clients.push_back(std::move(client));
    clients_connected.store(clients.size());
    wake_gui.request_repaint();  // the window shows the count
  }
}

void CatServer::Impl::read_from(Client& client, Clock::time_point now) {
  if (client.closing || client.input.size() >= kInputLimit) return;
  char buffer[4096];
  const std::size_t room = std::min(sizeof buffer, kInputLimit - client.input.size());
  const net::TransferResult got = net::receive_some(client.socket, buffer, room);
  if (got.outcome == net::Transfer::Moved) {
    client.input.append(buffer, got.bytes);
    client.last_heard = now;
    client.silence_reported = false;
  } else if (got.outcome == net::Transfer::Ended) {
    // A client that closed only its sending side still reads: what it asked is answered.
    client.input_ended = true;
  } else if (got.outcome != net::Transfer::WouldBlock) {
    client.dead = true;
  }
}

void CatServer::Impl::handle_line(Client& client, std::string_view line, const CatSnapshot& state,
                                  Clock::time_point now) {
  for (ParsedLine& parsed : parse_commands(line))
    client.queued.push_back(std::move(parsed));
  run_queued(client, state, now);
}

// The client's commands in order; a set stops the run until it is answered.
void CatServer::Impl::run_queued(Client& client, const CatSnapshot& state, Clock::time_point now) {
  while (!client.queued.empty() && !client.waiting && !client.closing && !client.dead) {
    ParsedLine parsed = std::move(client.queued.front());
    client.queued.pop_front();
    run_command(client, parsed, state, now);
  }
}

void CatServer::Impl::run_command(Client& client, ParsedLine& parsed, const CatSnapshot& state,
                                  Clock::time_point now) {
  std::visit(
      [&](auto& action) {
        using A = std::decay_t<decltype(action)>;
        if constexpr (std::is_same_v<A, CatRead>) {
          if (action.kind == ReadKind::CheckVfo) client.facts.checked_vfo = true;
          queue_output(client, answer_read(action, parsed.form, state, client.facts));
        } else if constexpr (std::is_same_v<A, CatSet>) {
          const std::uint64_t ticket = next_ticket++;
          const auto* ptt = std::get_if<set::Ptt>(&action);
          client.waiting = Waiting{ticket, now + config.answer_limit, std::move(parsed.form),
                                   ptt ? std::optional<bool>(ptt->on) : std::nullopt};
          tell_gui(CatRequest{client.id, ticket, action});
        } else if constexpr (std::is_same_v<A, CatQuit>) {
          client.closing = true;
        } else if constexpr (std::is_same_v<A, CatRefusal>) {
          queue_output(client, answer_status(parsed.form, action.code));
        }
      },
      parsed.action);
}

void CatServer::Impl::handle_lines(Client& client, const CatSnapshot& state,
                                   Clock::time_point now) {
  run_queued(client, state, now);
  for (std::size_t done = 0; done < kLinesPerPass; ++done) {
    if (client.waiting || !client.queued.empty() || client.closing || client.dead) break;
    const std::size_t end = client.input.find('\n');
    if (client.discarding) {
      if (end == std::string::npos) {
        client.input.clear();
        return;
      }
      client.input.erase(0, end + 1);
      client.discarding = false;
      continue;
    }
    if (end == std::string::npos) {
      if (client.input.size() > kMaxLineLength + 1) {  // no line end in sight: refuse it now
        queue_output(client, answer_status({}, kInvalidArgument));
        client.input.clear();
        client.discarding = true;
      }
      break;
    }
    const std::string line = client.input.substr(0, end);
    client.input.erase(0, end + 1);
    handle_line(client, line, state, now);
  }
  // Its input has ended and every answer it can get is on its way: it goes.
  if (client.input_ended && !client.waiting && client.queued.empty() &&
      client.input.find('\n') == std::string::npos)
    client.closing = true;
}

void CatServer::Impl::take_answers() {
  std::vector<std::pair<std::uint64_t, int>> taken;
  {
    std::lock_guard lock(mutex);
    taken.swap(answers);
  }
  for (const auto& [ticket, code] : taken) {
    {
      std::lock_guard lock(mutex);
      claimed.erase(ticket);
    }
    for (Client& client : clients) {
      if (client.waiting && client.waiting->ticket == ticket) {
        if (client.waiting->keys && code == kOk) client.keying = *client.waiting->keys;
        queue_output(client, answer_status(client.waiting->form, code));
        client.waiting.reset();
      }
    }
  }
}

void CatServer::Impl::check_deadlines(Clock::time_point now) {
  for (Client& client : clients) {
    if (client.waiting && now >= client.waiting->deadline) {
      bool taken_on = false;
      {
        std::lock_guard lock(mutex);
        taken_on = claimed.contains(client.waiting->ticket);
        if (!taken_on) expired.insert(client.waiting->ticket);
      }
      // A set the GUI thread is applying is answered as it went, a moment later.
      if (!taken_on) {
        queue_output(client, answer_status(client.waiting->form, kTimedOut));
        client.waiting.reset();
      }
    }
    if (silence_watched() && !client.silence_reported &&
        now - client.last_heard >= config.silence_limit) {
      client.silence_reported = true;
      tell_gui(CatClientSilent{client.id});
    }
  }
}

void CatServer::Impl::drop_finished_clients() {
  const auto first_dead = std::stable_partition(clients.begin(), clients.end(),
                                                [](const Client& c) { return !c.dead; });
  if (first_dead == clients.end()) return;
  for (auto it = first_dead; it != clients.end(); ++it)
    tell_gui(CatClientGone{it->id});
  clients.erase(first_dead, clients.end());
  clients_connected.store(clients.size());
}

int CatServer::Impl::poll_timeout(Clock::time_point now) const {
  Clock::time_point next = now + kLongestWait;
  for (const Client& client : clients) {
    if (!client.waiting && !client.closing &&
        (client.input.find('\n') != std::string::npos || !client.queued.empty() ||
         client.input_ended))
      return 0;  // lines left over from a bounded pass, or an ended input to finish
    if (client.waiting && client.waiting->deadline > now)
      next = std::min(next, client.waiting->deadline);
    if (silence_watched() && !client.silence_reported)
      next = std::min(next, client.last_heard + config.silence_limit);
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
  return static_cast<int>(std::clamp<long long>(wait, 0, kLongestWait.count()));
}

void CatServer::Impl::run() {
  net::name_this_thread("cat-server");  // found by name in tools and benchmarks
  std::vector<net::PollEntry> entries;
  while (!stop.load()) {
    entries.clear();
    entries.push_back({waker->waitable(), true, false});
    entries.push_back({listener.get(), true, false});
    for (const Client& client : clients) {
      entries.push_back(
          {client.socket.get(),
           !client.closing && !client.input_ended && client.input.size() < kInputLimit,
           !client.output.empty()});
    }
    const bool polled_well = net::poll_sockets(entries, poll_timeout(Clock::now()));
    if (stop.load()) break;
    if (!polled_well) break;
    if (entries[0].readable) waker->drain();
    const Clock::time_point now = Clock::now();
    take_answers();
    std::shared_ptr<const CatSnapshot> state;
    {
      std::lock_guard lock(mutex);
      state = snapshot;
    }
    // Clients accepted below are served from the next pass, with their own poll entry.
    const std::size_t polled = clients.size();
    for (std::size_t i = 0; i < polled; ++i) {
      Client& client = clients[i];
      const net::PollEntry& entry = entries[i + 2];
      if (entry.broken) client.dead = true;
      if (entry.readable) read_from(client, now);
      handle_lines(client, *state, now);
      write_to(client);
    }
    check_deadlines(now);
    for (Client& client : clients)
      write_to(client);
    drop_finished_clients();
    if (entries[1].readable) accept_clients();
  }
  for (const Client& client : clients)
    (void)to_gui.send(CatClientGone{client.id});
  clients.clear();
  clients_connected.store(0);
}

Result<std::unique_ptr<CatServer>> CatServer::start(const CatServerConfig& config,
                                                    RepaintHandle wake_gui) {
  auto impl = std::make_unique<Impl>(config, std::move(wake_gui), make_channel<CatMessage>());
  if (!impl->sockets.failure().empty())
    return Error{"écoute impossible : " + impl->sockets.failure()};
  Result<net::Socket> listener = net::listen_on(config.address, config.port, kListenBacklog);
  if (!listener) return Error{listener.error()};
  impl->listener = std::move(listener).value();
  impl->bound_port = net::local_port(impl->listener);
  Result<net::Waker> waker = net::Waker::create();
  if (!waker) return Error{waker.error()};
  impl->waker.emplace(std::move(waker).value());

  Impl* running = impl.get();
  impl->thread = std::thread([running] { running->run(); });
  return std::unique_ptr<CatServer>(new CatServer(std::move(impl)));
}

CatServer::CatServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

CatServer::~CatServer() {
  impl_->stop.store(true);
  impl_->wake();
  impl_->thread.join();
}

Receiver<CatMessage>& CatServer::messages() {
  return impl_->from_server;
}

bool CatServer::claim(std::uint64_t ticket) {
  std::lock_guard lock(impl_->mutex);
  if (impl_->expired.erase(ticket) > 0) return false;
  impl_->claimed.insert(ticket);
  return true;
}

void CatServer::answer(std::uint64_t ticket, int code) {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->answers.emplace_back(ticket, code);
  }
  impl_->wake();
}

void CatServer::publish(const CatSnapshot& state) {
  auto fresh = std::make_shared<const CatSnapshot>(state);
  std::lock_guard lock(impl_->mutex);
  impl_->snapshot = std::move(fresh);
}

std::size_t CatServer::client_count() const {
  return impl_->clients_connected.load();
}
std::size_t CatServer::refused_count() const {
  return impl_->clients_refused.load();
}
std::size_t CatServer::capacity() const {
  return impl_->config.max_clients;
}
std::uint16_t CatServer::port() const {
  return impl_->bound_port;
}
const std::string& CatServer::address() const {
  return impl_->config.address;
}

Result<ListenAddress> parse_listen_address(std::string_view text,
                                           std::string_view default_address) {
  const std::size_t colon = text.rfind(':');
  const std::string_view address =
      colon == std::string_view::npos ? default_address : text.substr(0, colon);
  const std::string_view port_text =
      colon == std::string_view::npos ? text : text.substr(colon + 1);
  const auto port = parse_unsigned(port_text, 65535);
  if (!port || *port == 0) return Error{"port invalide : " + std::string(port_text)};
  const std::string address_text(address);
  if (!net::is_ipv4_address(address_text)) return Error{"adresse invalide : " + address_text};
  return ListenAddress{address_text, static_cast<std::uint16_t>(*port)};
}

}  // namespace veltrona::catserver
