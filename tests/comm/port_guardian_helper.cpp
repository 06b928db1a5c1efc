// The program the port guardian tests end, and the guardian program they start: it opens the
// serial port, arms a guardian on it, follows its steps ("key", "unkey", "release", "spawn": start
// `sleep 60`, a program that outlives it), prints "ready <guardian pid> <spawned pid>", then
// waits for a line on its input and ends as its last argument says ("wait": never, to be killed;
// "abort"; "exit": _exit(3)).
// Usage: port_guardian_helper PORT MARKER ENDING [STEP...]
#include <spawn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "veltrona/comm/port_guardian.hpp"

extern char** environ;

namespace {

int refuse(const char* what, const std::string& why) {
  std::fprintf(stderr, "port_guardian_helper: %s: %s\n", what, why.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Its guardian is this same program started again, as the station's is.
  if (const auto status = veltrona::comm::run_port_guardian_if_asked(argc, argv)) return *status;
  using veltrona::comm::PortGuardian;
  using veltrona::comm::SerialPort;
  if (argc < 4) return refuse("usage", "PORT MARKER ENDING [STEP...]");
  auto port = SerialPort::open(argv[1], 115200);
  if (!port) return refuse("port", port.error());
  auto guardian = PortGuardian::start(*port, {veltrona::comm::this_program(), argv[2]});
  if (!guardian) return refuse("guardian", guardian.error());
  const auto guardian_pid = static_cast<long long>(guardian->process_id());
  pid_t spawned = 0;
  for (int i = 4; i < argc; ++i) {
    const std::string_view step = argv[i];
    if (step == "key" || step == "unkey") {
      if (auto noted = guardian->note_keyed(step == "key"); !noted) {
        return refuse("note", noted.error());
      }
    } else if (step == "release") {
      guardian->release();
    } else if (step == "spawn") {
      char program[] = "sleep";
      char duration[] = "60";
      char* sleep_argv[] = {program, duration, nullptr};
      if (posix_spawnp(&spawned, program, nullptr, nullptr, sleep_argv, environ) != 0) {
        return refuse("spawn", "sleep");
      }
    } else {
      return refuse("step", argv[i]);
    }
  }
  std::printf("ready %lld %d\n", guardian_pid, static_cast<int>(spawned));
  std::fflush(stdout);
  char word = 0;
  while (::read(0, &word, 1) < 0) {
  }
  const std::string_view ending = argv[3];
  if (ending == "abort") {
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    std::abort();
  }
  if (ending == "exit") ::_exit(3);
  for (;;)
    ::pause();
}
