// The serving thread: one poll() loop over the listening socket, the clients and a wake-up
// pipe. Each pass is bounded (a few accepts, one read and a limited number of lines per client),
// so a flooding client cannot starve the others or the stop request.
#include "veltrona/catserver/cat_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "veltrona/decimal.hpp"

namespace veltrona::catserver {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes of input kept per client: a few full lines. Reading stops while it is full.
constexpr std::size_t kInputLimit = 4 * (kMaxLineLength + 2);
constexpr std::size_t kLinesPerPass = 64;
constexpr int kAcceptsPerPass = 16;
constexpr auto kLongestWait = std::chrono::milliseconds(250);

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~UniqueFd() { reset(); }
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

std::string system_text(int error) {
  return std::strerror(error);
}

struct Waiting {
  std::uint64_t ticket;
  Clock::time_point deadline;
  ResponseForm form;
};

struct Client {
  ClientId id;
  UniqueFd fd;
  std::string input;
  bool discarding = false;  // inside an over-long line: dropped up to its end
  std::string output;
  std::optional<Waiting> waiting;
  Clock::time_point last_heard;
  bool silence_reported = false;
  bool closing = false;  // close once the output is written
  bool dead = false;     // close now
};

}  // namespace

struct CatServer::Impl {
  CatServerConfig config;
  RepaintHandle wake_gui;
  UniqueFd listener;
  UniqueFd wake_read, wake_write;
  std::uint16_t bound_port = 0;

  Sender<CatMessage> to_gui;
  Receiver<CatMessage> from_server;

  std::mutex mutex;  // guards `answers` and `snapshot`
  std::vector<std::pair<std::uint64_t, int>> answers;
  std::shared_ptr<const CatSnapshot> snapshot = std::make_shared<CatSnapshot>();

  std::atomic<bool> stop{false};
  std::atomic<std::size_t> clients_connected{0};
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
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_write.get(), &byte, 1);
  }

  void tell_gui(CatMessage message) {
    (void)to_gui.send(std::move(message));
    wake_gui.request_repaint();
  }

  void run();
  void accept_clients();
  void read_from(Client& client, Clock::time_point now);
  void handle_lines(Client& client, const CatSnapshot& state, Clock::time_point now);
  void handle_line(Client& client, std::string_view line, const CatSnapshot& state,
                   Clock::time_point now);
  void queue_output(Client& client, std::string_view text) const;
  void write_to(Client& client) const;
  void take_answers();
  void check_deadlines(Clock::time_point now);
  void drop_finished_clients();
  int poll_timeout(Clock::time_point now) const;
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
    const ssize_t sent =
        ::send(client.fd.get(), client.output.data(), client.output.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      client.output.erase(0, static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return;
    } else {
      client.dead = true;
    }
  }
  if (client.output.empty() && client.closing) client.dead = true;
}

void CatServer::Impl::accept_clients() {
  for (int i = 0; i < kAcceptsPerPass; ++i) {
    UniqueFd fd(::accept4(listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (fd.get() < 0) return;
    if (clients.size() >= config.max_clients) continue;  // closed at once
    const int on = 1;
    ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    Client client;
    client.id = next_client++;
    client.fd = std::move(fd);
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
  const ssize_t got = ::recv(client.fd.get(), buffer, room, 0);
  if (got > 0) {
    client.input.append(buffer, static_cast<std::size_t>(got));
    client.last_heard = now;
    client.silence_reported = false;
  } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    client.dead = true;
  }
}

void CatServer::Impl::handle_line(Client& client, std::string_view line, const CatSnapshot& state,
                                  Clock::time_point now) {
  ParsedLine parsed = parse_line(line);
  std::visit(
      [&](auto& action) {
        using A = std::decay_t<decltype(action)>;
        if constexpr (std::is_same_v<A, CatRead>) {
          queue_output(client, answer_read(action, parsed.form, state));
        } else if constexpr (std::is_same_v<A, CatSet>) {
          const std::uint64_t ticket = next_ticket++;
          client.waiting = Waiting{ticket, now + config.answer_limit, std::move(parsed.form)};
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
  for (std::size_t done = 0; done < kLinesPerPass; ++done) {
    if (client.waiting || client.closing || client.dead) return;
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
      return;
    }
    const std::string line = client.input.substr(0, end);
    client.input.erase(0, end + 1);
    handle_line(client, line, state, now);
  }
}

void CatServer::Impl::take_answers() {
  std::vector<std::pair<std::uint64_t, int>> taken;
  {
    std::lock_guard lock(mutex);
    taken.swap(answers);
  }
  for (const auto& [ticket, code] : taken) {
    for (Client& client : clients) {
      if (client.waiting && client.waiting->ticket == ticket) {
        queue_output(client, answer_status(client.waiting->form, code));
        client.waiting.reset();
      }
    }
  }
}

void CatServer::Impl::check_deadlines(Clock::time_point now) {
  for (Client& client : clients) {
    if (client.waiting && now >= client.waiting->deadline) {
      queue_output(client, answer_status(client.waiting->form, kTimedOut));
      client.waiting.reset();
    }
    if (!client.silence_reported && now - client.last_heard >= config.silence_limit) {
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
    if (!client.waiting && !client.closing && client.input.find('\n') != std::string::npos)
      return 0;  // lines left over from a bounded pass
    if (client.waiting) next = std::min(next, client.waiting->deadline);
    if (!client.silence_reported) next = std::min(next, client.last_heard + config.silence_limit);
  }
  const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
  return static_cast<int>(std::clamp<long long>(wait, 0, kLongestWait.count()));
}

void CatServer::Impl::run() {
  pthread_setname_np(pthread_self(), "cat-server");  // found by name in tools and benchmarks
  std::vector<pollfd> fds;
  while (!stop.load()) {
    fds.clear();
    fds.push_back({wake_read.get(), POLLIN, 0});
    fds.push_back({listener.get(), POLLIN, 0});
    for (const Client& client : clients) {
      short events = 0;
      if (!client.closing && client.input.size() < kInputLimit) events |= POLLIN;
      if (!client.output.empty()) events |= POLLOUT;
      fds.push_back({client.fd.get(), events, 0});
    }
    const int ready = ::poll(fds.data(), fds.size(), poll_timeout(Clock::now()));
    if (stop.load()) break;
    if (ready < 0 && errno != EINTR) break;
    if (fds[0].revents & POLLIN) {
      char drain[64];
      while (::read(wake_read.get(), drain, sizeof drain) > 0) {
      }
    }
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
      const short revents = fds[i + 2].revents;
      if (revents & (POLLERR | POLLNVAL)) client.dead = true;
      if (revents & (POLLIN | POLLHUP)) read_from(client, now);
      handle_lines(client, *state, now);
      write_to(client);
    }
    check_deadlines(now);
    for (Client& client : clients)
      write_to(client);
    drop_finished_clients();
    if (fds[1].revents & POLLIN) accept_clients();
  }
  for (const Client& client : clients)
    (void)to_gui.send(CatClientGone{client.id});
  clients.clear();
  clients_connected.store(0);
}

Result<std::unique_ptr<CatServer>> CatServer::start(const CatServerConfig& config,
                                                    RepaintHandle wake_gui) {
  const std::string where = config.address + ":" + std::to_string(config.port);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(config.port);
  if (::inet_pton(AF_INET, config.address.c_str(), &address.sin_addr) != 1)
    return Error{"adresse d'écoute invalide : " + config.address};

  auto impl = std::make_unique<Impl>(config, std::move(wake_gui), make_channel<CatMessage>());
  impl->listener = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (impl->listener.get() < 0) return Error{"écoute impossible : " + system_text(errno)};
  const int on = 1;
  ::setsockopt(impl->listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (::bind(impl->listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) !=
          0 ||
      ::listen(impl->listener.get(), 8) != 0) {
    return Error{"écoute impossible sur " + where + " : " + system_text(errno)};
  }
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(impl->listener.get(), reinterpret_cast<sockaddr*>(&bound), &length);
  impl->bound_port = ntohs(bound.sin_port);

  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_NONBLOCK | O_CLOEXEC) != 0)
    return Error{"écoute impossible : " + system_text(errno)};
  impl->wake_read = UniqueFd(pipe_ends[0]);
  impl->wake_write = UniqueFd(pipe_ends[1]);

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
  in_addr parsed{};
  const std::string address_text(address);
  if (::inet_pton(AF_INET, address_text.c_str(), &parsed) != 1)
    return Error{"adresse invalide : " + address_text};
  return ListenAddress{address_text, static_cast<std::uint16_t>(*port)};
}

}  // namespace veltrona::catserver
