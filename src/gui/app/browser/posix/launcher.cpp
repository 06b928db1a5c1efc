// Starting the desktop's opener with posix_spawnp: no shell, the address as its one argument,
// standard input from /dev/null and none of the program's other descriptors (the serial port,
// the database) inherited. Ended openers are collected with non-blocking waits.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "veltrona/app/browser.hpp"

extern char** environ;

namespace veltrona::app {

namespace {

class SpawnActions {
 public:
  SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
  ~SpawnActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;

  bool prepare() {
    if (!ok_) return false;
    if (posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0) != 0) return false;
    // Descriptors opened without close-on-exec must not reach the browser: it would keep the
    // serial port or the database open long after the program has let them go.
    return posix_spawn_file_actions_addclosefrom_np(&actions_, 3) == 0;
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_{};
  bool ok_ = false;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { ok_ = posix_spawnattr_init(&attributes_) == 0; }
  ~SpawnAttributes() {
    if (ok_) posix_spawnattr_destroy(&attributes_);
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  bool prepare() {
    if (!ok_) return false;
    // A signal mask of ours or an ignored SIGPIPE would otherwise pass on to the browser; its
    // own process group keeps a Ctrl+C meant for the program away from it.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    return posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                      POSIX_SPAWN_SETPGROUP) == 0 &&
           posix_spawnattr_setsigmask(&attributes_, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes_, &defaults) == 0 &&
           posix_spawnattr_setpgroup(&attributes_, 0) == 0;
  }
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
  bool ok_ = false;
};

// True when the process has ended (and is now collected) or is not ours to wait for.
bool collected(std::int64_t pid) {
  for (;;) {
    const pid_t result = ::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG);
    if (result == 0) return false;
    if (result < 0 && errno == EINTR) continue;
    return true;
  }
}

}  // namespace

BrowserLauncher::~BrowserLauncher() {
  reap();
}

bool BrowserLauncher::open(const std::string& address) {
  reap();
  SpawnActions actions;
  SpawnAttributes attributes;
  if (!actions.prepare() || !attributes.prepare()) return false;
  std::string program = opener_;
  std::string argument = address;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), actions.get(), attributes.get(), argv, environ) != 0)
    return false;
  running_.push_back(pid);
  return true;
}

std::size_t BrowserLauncher::reap() {
  std::erase_if(running_, collected);
  return running_.size();
}

}  // namespace veltrona::app
