// The port guardian on POSIX systems: a child forked without exec. Everything it needs (the
// frame bytes, the marker path, the descriptor numbers) is prepared before the fork; after it the
// child makes only async-signal-safe calls, since another thread of the program may have held a
// lock (the allocator's, a logger's) at the moment of the fork. It talks with the program over a
// socket pair rather than a pipe, so that a note to a guardian that has gone fails instead of
// raising SIGPIPE in the program.
#include "veltrona/comm/port_guardian.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "serial/guardian_protocol.hpp"

namespace veltrona::comm {

namespace {

using Clock = std::chrono::steady_clock;
using guardian::NOTE_ARMED;
using guardian::NOTE_KEYED;
using guardian::NOTE_RELEASED;
using guardian::NOTE_UNKEYED;

// Where the guardian keeps what it holds; every other descriptor is closed.
constexpr int GUARDIAN_PORT_FD = 3;
constexpr int GUARDIAN_NOTES_FD = 4;
constexpr int FIRST_CLOSED_FD = 5;

// A forked child is armed within milliseconds; this bounds a guardian that never answers.
constexpr std::chrono::milliseconds ARM_TIMEOUT{3000};
// A released guardian ends at once; past this it is killed rather than waited for.
constexpr std::chrono::milliseconds RELEASE_TIMEOUT{2000};
// How long the guardian keeps trying to get the unkey into a full output buffer.
constexpr int UNKEY_WRITE_TIMEOUT_MS = 1000;
// Once the program has gone, the guardian ends within this many seconds whatever happens (a
// stuck device, a hung file system), so that it never keeps the port from the next start.
constexpr unsigned GUARDIAN_LIFETIME_AFTER_PROGRAM_S = 5;

enum GuardianExit : int { EXIT_DONE = 0, EXIT_SETUP_FAILED = 70 };

// Everything the child uses, prepared by the parent before the fork.
struct GuardianPlan {
  int port_fd = -1;
  int notes_fd = -1;
  const char* marker = nullptr;  // null: no marker
  const std::uint8_t* unkey = nullptr;
  std::size_t unkey_size = 0;
  unsigned highest_fd = 0;  // for closing one by one where close_range is missing
};

unsigned highest_descriptor() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > (1u << 20)) {
    return 1u << 20;
  }
  return static_cast<unsigned>(limit.rlim_cur);
}

pid_t fork_without_handlers() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // No atfork handlers: those of the libraries loaded (graphics drivers among them) are not
  // written for a child that never calls exec, and the parent's other threads are not held up.
  return ::_Fork();
#else
  return ::fork();
#endif
}

// --- The child: async-signal-safe calls only from here to guard()'s end. ---

void close_from(int first, unsigned highest) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  if (::close_range(static_cast<unsigned>(first), ~0u, 0) == 0) return;
#endif
  for (unsigned fd = static_cast<unsigned>(first); fd < highest; ++fd)
    ::close(static_cast<int>(fd));
}

// The port on 3, the notes on 4, /dev/null on 0-2, nothing else: not the CAT server's socket,
// the database, the window system's connection, nor the program's end of the notes (holding it
// would keep the guardian from ever seeing the program end).
bool keep_only_guardian_descriptors(const GuardianPlan& plan) {
  const int port = ::fcntl(plan.port_fd, F_DUPFD, FIRST_CLOSED_FD);
  const int notes = ::fcntl(plan.notes_fd, F_DUPFD, FIRST_CLOSED_FD);
  if (port < 0 || notes < 0) return false;
  if (::dup2(port, GUARDIAN_PORT_FD) < 0 || ::dup2(notes, GUARDIAN_NOTES_FD) < 0) return false;
  close_from(FIRST_CLOSED_FD, plan.highest_fd);
  const int null = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) {
    if (null < 0) {
      ::close(fd);
    } else if (fd != null) {
      ::dup2(null, fd);
    }
  }
  if (null > 2) ::close(null);
  return true;
}

// Handlers copied from the program would run the program's code; reset them (the child starts
// with every signal blocked, so none runs before). Ctrl+C, a closed terminal or a stray SIGTERM
// must not take the guardian away while the program runs: it leaves its own session and ignores
// them. Only the program's end (or SIGKILL) ends it.
void take_own_signals() {
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  sigemptyset(&defaults.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal)
    ::sigaction(signal, &defaults, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN})
    ::sigaction(signal, &ignore, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::setsid();
}

int milliseconds_since(const timespec& start) {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int>((now.tv_sec - start.tv_sec) * 1000 +
                          (now.tv_nsec - start.tv_nsec) / 1'000'000);
}

// The port is non-blocking (the program's open file, shared); wait for room when it is full.
void write_unkey(const GuardianPlan& plan) {
  timespec start{};
  ::clock_gettime(CLOCK_MONOTONIC, &start);
  std::size_t written = 0;
  while (written < plan.unkey_size) {
    const ssize_t count =
        ::write(GUARDIAN_PORT_FD, plan.unkey + written, plan.unkey_size - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return;
    const int left = UNKEY_WRITE_TIMEOUT_MS - milliseconds_since(start);
    if (left <= 0) return;
    pollfd room{GUARDIAN_PORT_FD, POLLOUT, 0};
    if (::poll(&room, 1, left) > 0 && (room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
  }
}

[[noreturn]] void guard(const GuardianPlan& plan) {
  take_own_signals();
  if (!keep_only_guardian_descriptors(plan)) ::_exit(EXIT_SETUP_FAILED);
  const char armed = NOTE_ARMED;
  (void)::send(GUARDIAN_NOTES_FD, &armed, 1, MSG_NOSIGNAL);

  bool keyed = false;
  char notes[64];
  for (;;) {
    const ssize_t count = ::read(GUARDIAN_NOTES_FD, notes, sizeof notes);
    if (count < 0 && errno == EINTR) continue;
    // The end of the notes (or any failure) without a release: the program has gone.
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) {
      if (notes[i] == NOTE_RELEASED) ::_exit(EXIT_DONE);
      if (notes[i] == NOTE_KEYED) keyed = true;
      if (notes[i] == NOTE_UNKEYED) keyed = false;
    }
  }
  ::alarm(GUARDIAN_LIFETIME_AFTER_PROGRAM_S);
  write_unkey(plan);
  if (keyed && plan.marker != nullptr) {
    const int marker = ::open(plan.marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (marker >= 0) ::close(marker);
  }
  ::_exit(EXIT_DONE);
}

// --- The program's side. ---

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  int fd_;
};

std::string system_text(int error) {
  return std::strerror(error);
}

// Collects the guardian, killing it if it has not ended within `patience`.
void collect(pid_t pid, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    const pid_t result = ::waitpid(pid, nullptr, WNOHANG);
    if (result == pid) return;
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return;  // not ours to collect (SIGCHLD ignored, or already collected)
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// Waits for the guardian's word that it is armed.
Status wait_until_armed(int notes) {
  const auto deadline = Clock::now() + ARM_TIMEOUT;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return fail("le gardien du port ne répond pas");
    pollfd watch{notes, POLLIN, 0};
    const int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return fail("gardien du port : " + system_text(errno));
    if (ready == 0) continue;
    char note = 0;
    const ssize_t count = ::recv(notes, &note, 1, 0);
    if (count < 0 && errno == EINTR) continue;
    if (count == 1 && note == NOTE_ARMED) return {};
    return fail("le gardien du port s'est arrêté au démarrage");
  }
}

}  // namespace

Result<PortGuardian> PortGuardian::start(const SerialPort& port,
                                         const std::filesystem::path& keyed_marker) {
  if (port.native_handle() < 0) return fail("gardien du port : port fermé");
  int ends[2] = {-1, -1};
  // Close-on-exec: a program started later (the browser opener) must not hold our end, or the
  // guardian would not see the program end until that one ends too.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return fail("gardien du port : " + system_text(errno));
  }
  Descriptor program_end(ends[0]);
  Descriptor guardian_end(ends[1]);
  const std::string marker = keyed_marker.string();
  const CivFrame unkey = guardian::unkey_frames();
  GuardianPlan plan;
  plan.port_fd = port.native_handle();
  plan.notes_fd = guardian_end.get();
  plan.marker = marker.empty() ? nullptr : marker.c_str();
  plan.unkey = unkey.data();
  plan.unkey_size = unkey.size();
  plan.highest_fd = highest_descriptor();

  sigset_t all;
  sigset_t ours;
  sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &ours);
  const pid_t pid = fork_without_handlers();
  if (pid == 0) guard(plan);
  const int fork_error = errno;
  ::pthread_sigmask(SIG_SETMASK, &ours, nullptr);
  if (pid < 0) return fail("gardien du port non démarré : " + system_text(fork_error));
  guardian_end.reset();
  if (auto armed = wait_until_armed(program_end.get()); !armed) {
    ::kill(pid, SIGKILL);
    collect(pid, RELEASE_TIMEOUT);
    return fail(armed.error());
  }
  return PortGuardian(pid, program_end.release());
}

PortGuardian::PortGuardian(PortGuardian&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), notes_(std::exchange(other.notes_, -1)) {}

PortGuardian& PortGuardian::operator=(PortGuardian&& other) noexcept {
  if (this != &other) {
    release();
    pid_ = std::exchange(other.pid_, 0);
    notes_ = std::exchange(other.notes_, -1);
  }
  return *this;
}

PortGuardian::~PortGuardian() {
  release();
}

Status PortGuardian::note_keyed(bool keyed) {
  if (!armed()) return fail("le gardien du port n'est pas armé");
  const char note = keyed ? NOTE_KEYED : NOTE_UNKEYED;
  for (;;) {
    const ssize_t count = ::send(notes_, &note, 1, MSG_NOSIGNAL);
    if (count == 1) return {};
    if (count < 0 && errno == EINTR) continue;
    return fail("le gardien du port s'est arrêté : " + system_text(errno));
  }
}

void PortGuardian::release() {
  if (!armed()) return;
  const char note = NOTE_RELEASED;
  while (::send(notes_, &note, 1, MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
  ::close(std::exchange(notes_, -1));
  collect(static_cast<pid_t>(std::exchange(pid_, 0)), RELEASE_TIMEOUT);
}

bool PortGuardian::armed() const {
  return pid_ > 0 && notes_ >= 0;
}

std::int64_t PortGuardian::process_id() const {
  return armed() ? pid_ : 0;
}

std::optional<int> run_port_guardian_if_asked(int, char**) {
  return std::nullopt;
}

}  // namespace veltrona::comm
