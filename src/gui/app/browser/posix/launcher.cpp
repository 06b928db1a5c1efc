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
#include "veltrona/spawn_handles.hpp"

extern char** environ;

namespace veltrona::app {

namespace {

// Standard input from /dev/null. Descriptors opened without close-on-exec must not reach the
// browser: it would keep the serial port or the database open long after the program has let
// them go.
bool prepare_opener_descriptors(SpawnFileActions& actions) {
  return actions.ok() &&
         posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0) == 0 &&
         posix_spawn_file_actions_addclosefrom_np(actions.get(), 3) == 0;
}

// A signal mask of ours or an ignored SIGPIPE would otherwise pass on to the browser; its own
// process group keeps a Ctrl+C meant for the program away from it.
bool prepare_opener_attributes(SpawnAttributes& attributes) {
  if (!attributes.ok()) return false;
  sigset_t none;
  sigset_t defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  return posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                        POSIX_SPAWN_SETPGROUP) == 0 &&
         posix_spawnattr_setsigmask(attributes.get(), &none) == 0 &&
         posix_spawnattr_setsigdefault(attributes.get(), &defaults) == 0 &&
         posix_spawnattr_setpgroup(attributes.get(), 0) == 0;
}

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
  SpawnFileActions actions;
  SpawnAttributes attributes;
  if (!prepare_opener_descriptors(actions) || !prepare_opener_attributes(attributes)) return false;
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
