// The port guardian on POSIX systems: the program's own executable started again with
// "--port-guardian" by posix_spawn, holding only a copy of the port (descriptor 3), its end of a
// socket pair with the program (4) and /dev/null (0-2), in a session of its own. A fresh image
// rather than a fork left running: a forked child would keep, page by page, a copy of all the
// memory the program changes after the fork, for as long as the link is up. A socket pair rather
// than a pipe: a note to a guardian that has gone fails instead of raising SIGPIPE.
#include "veltrona/comm/port_guardian.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "serial/guardian_protocol.hpp"
#include "veltrona/spawn_handles.hpp"

extern char** environ;

namespace veltrona::comm {

namespace {

using Clock = std::chrono::steady_clock;
using guardian::NOTE_ARMED;
using guardian::NOTE_KEYED;
using guardian::NOTE_RELEASED;
using guardian::NOTE_UNKEYED;

constexpr std::string_view GUARDIAN_OPTION = "--port-guardian";
// Where the guardian finds what it holds.
constexpr int GUARDIAN_PORT_FD = 3;
constexpr int GUARDIAN_NOTES_FD = 4;
// Above the guardian's own numbers, so that arranging them never overwrites one with the other.
constexpr int SPARE_FD_FLOOR = 10;

// Starting the executable (loading its libraries) takes tens of milliseconds; this bounds a
// guardian that never answers.
constexpr std::chrono::milliseconds ARM_TIMEOUT{10'000};
// A released guardian ends at once; past this it is killed rather than waited for.
constexpr std::chrono::milliseconds RELEASE_TIMEOUT{2'000};
// How long the guardian keeps trying to get the unkey into a full output buffer.
constexpr std::chrono::milliseconds UNKEY_WRITE_TIMEOUT{1'000};
// Once the program has gone, the guardian ends within this many seconds whatever happens (a
// stuck device, a hung file system), so that it never keeps the port from the next start.
constexpr unsigned GUARDIAN_LIFETIME_AFTER_PROGRAM_S = 5;

enum GuardianExit : int { EXIT_DONE = 0, EXIT_BAD_ARGUMENTS = 64 };

std::string system_text(int error) {
  return std::strerror(error);
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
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

// --- The guardian process. ---

// Ctrl+C, a closed terminal or a stray SIGTERM must not take the guardian away while the
// program runs (it also has a session of its own): only the program's end, or SIGKILL, ends it.
void ignore_stray_signals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGPIPE, SIGTSTP, SIGTTOU, SIGTTIN})
    ::sigaction(signal, &ignore, nullptr);
}

// The port is non-blocking (the program's open file, shared): wait for room when it is full.
void write_unkey(int port) {
  const CivFrame unkey = guardian::unkey_frames();
  const auto deadline = Clock::now() + UNKEY_WRITE_TIMEOUT;
  std::size_t written = 0;
  while (written < unkey.size()) {
    const ssize_t count = ::write(port, unkey.data() + written, unkey.size() - written);
    if (count > 0) {
      written += static_cast<std::size_t>(count);
      continue;
    }
    if (count < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return;
    pollfd room{port, POLLOUT, 0};
    if (::poll(&room, 1, static_cast<int>(left.count())) > 0 &&
        (room.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
      return;
    }
  }
}

int guard(int port, int notes, const char* marker) {
  ignore_stray_signals();
  const char armed = NOTE_ARMED;
  (void)::send(notes, &armed, 1, MSG_NOSIGNAL);

  bool keyed = false;
  char received[64];
  for (;;) {
    const ssize_t count = ::read(notes, received, sizeof received);
    if (count < 0 && errno == EINTR) continue;
    // The end of the notes (or any failure) without a release: the program has gone.
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i) {
      if (received[i] == NOTE_RELEASED) return EXIT_DONE;
      if (received[i] == NOTE_KEYED) keyed = true;
      if (received[i] == NOTE_UNKEYED) keyed = false;
    }
  }
  ::alarm(GUARDIAN_LIFETIME_AFTER_PROGRAM_S);
  write_unkey(port);
  if (keyed && marker[0] != '\0') {
    const int file = ::open(marker, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file >= 0) ::close(file);
  }
  return EXIT_DONE;
}

int parse_descriptor(const char* text) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < 0 || value > 1'000'000) return -1;
  return static_cast<int>(value);
}

// --- The program's side. ---

// The port on 3, the notes on 4, /dev/null on 0-2, nothing else: not the CAT server's socket,
// the database, the window system's connection, nor the program's end of the notes.
bool prepare_guardian_descriptors(SpawnFileActions& actions, int port, int notes) {
  posix_spawn_file_actions_t* a = actions.get();
  return actions.ok() && posix_spawn_file_actions_adddup2(a, port, GUARDIAN_PORT_FD) == 0 &&
         posix_spawn_file_actions_adddup2(a, notes, GUARDIAN_NOTES_FD) == 0 &&
         posix_spawn_file_actions_addclosefrom_np(a, GUARDIAN_NOTES_FD + 1) == 0 &&
         posix_spawn_file_actions_addopen(a, 0, "/dev/null", O_RDONLY, 0) == 0 &&
         posix_spawn_file_actions_addopen(a, 1, "/dev/null", O_WRONLY, 0) == 0 &&
         posix_spawn_file_actions_addopen(a, 2, "/dev/null", O_WRONLY, 0) == 0;
}

// No blocked or ignored signal of ours passes on; a session of its own keeps the terminal's
// signals (Ctrl+C, hang-up) away from it.
bool prepare_guardian_attributes(SpawnAttributes& attributes) {
  if (!attributes.ok()) return false;
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  return posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                        POSIX_SPAWN_SETSID) == 0 &&
         posix_spawnattr_setsigmask(attributes.get(), &none) == 0 &&
         posix_spawnattr_setsigdefault(attributes.get(), &all) == 0;
}

// Collects the guardian, killing it if it has not ended within `patience`.
void collect(pid_t pid, std::chrono::milliseconds patience) {
  const auto deadline = Clock::now() + patience;
  for (;;) {
    const pid_t result = ::waitpid(pid, nullptr, WNOHANG);
    if (result == pid) return;
    if (result < 0 && errno == EINTR) continue;
    if (result < 0) return;  // not ours to collect (SIGCHLD ignored)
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

std::filesystem::path this_program() {
  return "/proc/self/exe";
}

Result<PortGuardian> PortGuardian::start(const SerialPort& port, const GuardianSetup& setup) {
  if (setup.program.empty()) return fail("gardien du port : aucun programme");
  if (port.native_handle() < 0) return fail("gardien du port : port fermé");
  int ends[2] = {-1, -1};
  // Close-on-exec: a program started later (the browser opener) must not hold our end, or the
  // guardian would not see the program end until that one ends too.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    return fail("gardien du port : " + system_text(errno));
  }
  Descriptor program_end(ends[0]);
  Descriptor guardian_end(ends[1]);
  Descriptor port_copy(::fcntl(port.native_handle(), F_DUPFD_CLOEXEC, SPARE_FD_FLOOR));
  Descriptor notes_copy(::fcntl(guardian_end.get(), F_DUPFD_CLOEXEC, SPARE_FD_FLOOR));
  if (port_copy.get() < 0 || notes_copy.get() < 0) {
    return fail("gardien du port : " + system_text(errno));
  }
  SpawnFileActions actions;
  SpawnAttributes attributes;
  if (!prepare_guardian_descriptors(actions, port_copy.get(), notes_copy.get()) ||
      !prepare_guardian_attributes(attributes)) {
    return fail("gardien du port : préparation impossible");
  }
  std::string program = setup.program.string();
  // Named as the program it is in process lists, not as /proc/self/exe.
  std::error_code unnamed;
  const auto own_name = std::filesystem::read_symlink(this_program(), unnamed);
  std::string name = setup.program == this_program() && !unnamed ? own_name.string() : program;
  std::string option(GUARDIAN_OPTION);
  std::string port_argument = std::to_string(GUARDIAN_PORT_FD);
  std::string notes_argument = std::to_string(GUARDIAN_NOTES_FD);
  std::string marker = setup.keyed_marker.string();
  char* argv[] = {name.data(),           option.data(), port_argument.data(),
                  notes_argument.data(), marker.data(), nullptr};
  pid_t pid = 0;
  if (const int error =
          posix_spawn(&pid, program.c_str(), actions.get(), attributes.get(), argv, environ);
      error != 0) {
    return fail("gardien du port non démarré : " + system_text(error));
  }
  guardian_end.reset();
  port_copy.reset();
  notes_copy.reset();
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

std::optional<int> run_port_guardian_if_asked(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr || std::string_view(argv[1]) != GUARDIAN_OPTION) {
    return std::nullopt;
  }
  if (argc != 5) return EXIT_BAD_ARGUMENTS;
  const int port = parse_descriptor(argv[2]);
  const int notes = parse_descriptor(argv[3]);
  if (port < 0 || notes < 0) return EXIT_BAD_ARGUMENTS;
  return guard(port, notes, argv[4]);
}

}  // namespace veltrona::comm
