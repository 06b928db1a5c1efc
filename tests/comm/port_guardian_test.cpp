// The port guardian against the simulated radio. A program that ends without closing the link
// (killed, aborted, exiting) has the radio receive FE FE 94 E0 1C 00 00 FD within a second, and
// a keyed one leaves its marker; a closed link leaves nothing behind, neither on the wire nor as
// a process; the guardian holds none of the program's descriptors but the port.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"
#include "veltrona/comm/port_guardian.hpp"
#include "veltrona/comm/serial_port.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

extern char** environ;

namespace veltrona::comm {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const Bytes UNKEY{0xFE, 0xFE, 0x94, 0xE0, 0x1C, 0x00, 0x00, 0xFD};
// Read the operating frequency: harmless, and it shows when everything written before it arrived.
const Bytes SENTINEL{0xFE, 0xFE, 0x94, 0xE0, 0x03, 0xFD};

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// How a process that should end did: collected by us with its status, or collected already by
// its own parent (not ours to wait for), or still running at the deadline.
struct ProcessEnd {
  enum class Kind { Collected, NotOurs, StillRunning };
  Kind kind = Kind::StillRunning;
  int status = 0;
};

ProcessEnd wait_for_end(pid_t pid, std::chrono::milliseconds timeout) {
  ProcessEnd end;
  (void)wait_until(
      [&] {
        const pid_t result = ::waitpid(pid, &end.status, WNOHANG);
        if (result == pid) end.kind = ProcessEnd::Kind::Collected;
        if (result < 0 && errno == ECHILD) end.kind = ProcessEnd::Kind::NotOurs;
        return end.kind != ProcessEnd::Kind::StillRunning;
      },
      timeout);
  return end;
}

// The helper program, with a pipe to its standard input and one from its standard output.
class HelperProgram {
 public:
  explicit HelperProgram(std::vector<std::string> arguments) {
    int input[2];
    int output[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return;
    if (::pipe2(output, O_CLOEXEC) != 0) {
      ::close(input[0]);
      ::close(input[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::vector<char*> argv;
    for (auto& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    output_ = output[0];
  }
  ~HelperProgram() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (input_ >= 0) ::close(input_);
    if (output_ >= 0) ::close(output_);
  }
  HelperProgram(const HelperProgram&) = delete;
  HelperProgram& operator=(const HelperProgram&) = delete;

  bool started() const { return pid_ > 0; }

  std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string line;
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd watch{output_, POLLIN, 0};
      if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
      char c = 0;
      if (::read(output_, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line.push_back(c);
    }
  }

  void tell_to_end() { (void)!::write(input_, "\n", 1); }
  void kill() { ::kill(pid_, SIGKILL); }

  // Waits for the end the test caused, and returns the wait status.
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
};

class PortGuardianTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A guardian whose program has ended comes back to the test process, which can then
    // collect it and know that it has finished.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    auto started = sim::SimulatedRadio::start();
    ASSERT_TRUE(started) << started.error();
    radio = std::move(started).value();
    ASSERT_FALSE(dir.path().empty());
  }

  std::filesystem::path marker() const { return dir / "keyed-at-exit"; }
  GuardianSetup setup() const { return {PORT_GUARDIAN_HELPER, marker()}; }

  // The frames the radio received before the sentinel, written through a new opening of the
  // port (which fails while anyone else still holds the port).
  std::vector<Bytes> frames_before_sentinel() {
    auto port = SerialPort::open(radio->port_path(), 115200);
    if (!port) {
      ADD_FAILURE() << "the port is still held: " << port.error();
      return {};
    }
    EXPECT_TRUE(port->write_all(SENTINEL));
    EXPECT_TRUE(
        radio->wait_for_frame([](const sim::ReceivedFrame& f) { return f.bytes == SENTINEL; }, 2s));
    std::vector<Bytes> frames;
    for (const auto& frame : radio->received_frames()) {
      if (frame.bytes == SENTINEL) break;
      frames.push_back(frame.bytes);
    }
    return frames;
  }

  std::unique_ptr<sim::SimulatedRadio> radio;
  testing::TempDir dir;
};

enum class Ending { Killed, Aborted, Exited };

struct EndingCase {
  const char* name;
  std::vector<std::string> steps;  // the helper's, before it ends
  Ending ending;
  bool unkey_written;
  bool marker_left;
};

void PrintTo(const EndingCase& c, std::ostream* out) {
  *out << c.name;
}

class ProgramEndTest : public PortGuardianTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ProgramEndTest, TheRadioIsUnkeyedUnlessTheLinkWasClosed) {
  const EndingCase& c = GetParam();
  std::vector<std::string> arguments{PORT_GUARDIAN_HELPER, radio->port_path(), marker().string(),
                                     c.ending == Ending::Aborted  ? "abort"
                                     : c.ending == Ending::Exited ? "exit"
                                                                  : "wait"};
  arguments.insert(arguments.end(), c.steps.begin(), c.steps.end());
  HelperProgram program(arguments);
  ASSERT_TRUE(program.started());
  const auto ready = program.read_line(20s);
  ASSERT_TRUE(ready.has_value()) << "the helper did not arm its guardian";
  long long guardian = 0;
  int spawned = 0;
  ASSERT_EQ(std::sscanf(ready->c_str(), "ready %lld %d", &guardian, &spawned), 2) << *ready;
  ASSERT_GT(guardian, 0);

  const auto ended_at = Clock::now();
  if (c.ending == Ending::Killed) {
    program.kill();
  } else {
    program.tell_to_end();
  }
  const int status = program.wait();
  switch (c.ending) {
    case Ending::Killed:
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
      break;
    case Ending::Aborted:
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status;
      break;
    case Ending::Exited:
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
      break;
  }

  const auto is_unkey = [](const sim::ReceivedFrame& f) { return f.bytes == UNKEY; };
  if (c.unkey_written) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(ended_at + 1s - Clock::now());
    EXPECT_TRUE(radio->wait_for_frame(is_unkey, std::max(left, 0ms)))
        << "no FE FE 94 E0 1C 00 00 FD within 1 s of the program's end";
    for (const auto& frame : radio->received_frames()) {
      if (!is_unkey(frame)) continue;
      RecordProperty("unkey_after_end_us",
                     std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(
                                        frame.time - ended_at)
                                        .count()));
      break;
    }
  }

  const ProcessEnd guardian_end = wait_for_end(static_cast<pid_t>(guardian), 5s);
  if (c.unkey_written) {
    // Orphaned, it came back to the test process and ended by itself.
    ASSERT_EQ(guardian_end.kind, ProcessEnd::Kind::Collected);
    EXPECT_TRUE(WIFEXITED(guardian_end.status) && WEXITSTATUS(guardian_end.status) == 0)
        << guardian_end.status;
  } else {
    // The helper's release collected it before the helper ended.
    EXPECT_EQ(guardian_end.kind, ProcessEnd::Kind::NotOurs);
  }
  if (spawned > 0) {
    ::kill(spawned, SIGKILL);
    (void)wait_for_end(spawned, 5s);
  }

  const auto frames = frames_before_sentinel();
  if (c.unkey_written) {
    EXPECT_FALSE(frames.empty());
    for (const auto& frame : frames)
      EXPECT_EQ(frame, UNKEY);
  } else {
    EXPECT_TRUE(frames.empty()) << frames.size() << " frames";
  }
  EXPECT_EQ(std::filesystem::exists(marker()), c.marker_left);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ProgramEndTest,
    ::testing::Values(
        EndingCase{"KilledWhileKeyed", {"key"}, Ending::Killed, true, true},
        EndingCase{"AbortedWhileKeyed", {"key"}, Ending::Aborted, true, true},
        EndingCase{"ExitedWhileKeyed", {"key"}, Ending::Exited, true, true},
        EndingCase{"KilledAfterUnkeying", {"key", "unkey"}, Ending::Killed, true, false},
        EndingCase{"KilledNeverKeyed", {}, Ending::Killed, true, false},
        // A program it started (as the browser opener is) outlives it: the guardian still sees
        // the end, since that program holds no copy of the watch.
        EndingCase{
            "KilledWhileKeyedLeavingAProgramRunning", {"key", "spawn"}, Ending::Killed, true, true},
        EndingCase{"KilledAfterClosingTheLink", {"key", "release"}, Ending::Killed, false, false},
        EndingCase{
            "AbortedAfterClosingTheLink", {"key", "release"}, Ending::Aborted, false, false}),
    [](const ::testing::TestParamInfo<EndingCase>& row) { return std::string(row.param.name); });

TEST_F(PortGuardianTest, AClosedLinkLeavesNothingOnTheWireAndNoProcess) {
  for (const bool by_destructor : {false, true}) {
    SCOPED_TRACE(by_destructor ? "destructor" : "release()");
    std::int64_t pid = 0;
    {
      auto port = SerialPort::open(radio->port_path(), 115200);
      ASSERT_TRUE(port) << port.error();
      auto guardian = PortGuardian::start(*port, setup());
      ASSERT_TRUE(guardian) << guardian.error();
      pid = guardian->process_id();
      ASSERT_GT(pid, 0);
      ASSERT_TRUE(guardian->note_keyed(true));
      if (!by_destructor) {
        guardian->release();
        EXPECT_FALSE(guardian->armed());
        EXPECT_FALSE(guardian->note_keyed(false));
      }
    }
    // Collected, not left as a zombie.
    errno = 0;
    EXPECT_EQ(::waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
  EXPECT_TRUE(frames_before_sentinel().empty());
  EXPECT_FALSE(std::filesystem::exists(marker()));
}

TEST_F(PortGuardianTest, HoldsOnlyThePortAndItsWatch) {
  // Opened before the guardian, without close-on-exec, as a listening socket of the program's.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  socklen_t length = sizeof address;
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  auto port = SerialPort::open(radio->port_path(), 115200);
  ASSERT_TRUE(port) << port.error();
  const auto asked_at = Clock::now();
  auto guardian = PortGuardian::start(*port, setup());
  ASSERT_TRUE(guardian) << guardian.error();
  RecordProperty(
      "start_us",
      std::to_string(
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked_at).count()));

  std::map<int, std::string> held;
  const auto fds = std::filesystem::path("/proc") / std::to_string(guardian->process_id()) / "fd";
  for (const auto& entry : std::filesystem::directory_iterator(fds)) {
    held[std::stoi(entry.path().filename().string())] =
        std::filesystem::read_symlink(entry.path()).string();
  }
  ASSERT_EQ(held.size(), 5u);
  EXPECT_EQ(held[0], "/dev/null");
  EXPECT_EQ(held[1], "/dev/null");
  EXPECT_EQ(held[2], "/dev/null");
  EXPECT_EQ(held[3], std::filesystem::canonical(radio->port_path()).string());
  EXPECT_EQ(held[4].rfind("socket:", 0), 0u) << held[4];

  ::close(listener);
  const int again = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(again, 0);
  EXPECT_EQ(::bind(again, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
      << "the listening port is still held";
  ::close(again);
  guardian->release();
}

TEST_F(PortGuardianTest, AGuardianThatHasGoneIsReportedNotFatal) {
  auto port = SerialPort::open(radio->port_path(), 115200);
  ASSERT_TRUE(port) << port.error();
  auto guardian = PortGuardian::start(*port, setup());
  ASSERT_TRUE(guardian) << guardian.error();
  const auto pid = static_cast<pid_t>(guardian->process_id());
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  // The notes fail once it is gone, without SIGPIPE ending the program.
  EXPECT_TRUE(wait_until([&] { return !guardian->note_keyed(true).ok(); }, 5s));
  guardian->release();
  errno = 0;
  EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(PortGuardianTest, AGuardianThatCannotStartIsAnErrorAndLeavesNoProcess) {
  auto port = SerialPort::open(radio->port_path(), 115200);
  ASSERT_TRUE(port) << port.error();
  // No program; a program that is not there; one that ends without arming (no guardian entry).
  for (const char* program : {"", "/nonexistent/veltrona", "/bin/true"}) {
    SCOPED_TRACE(program);
    EXPECT_FALSE(PortGuardian::start(*port, GuardianSetup{program, marker()}));
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
  }
  SerialPort taken = std::move(*port);
  EXPECT_FALSE(PortGuardian::start(*port, setup())) << "a closed port";
}

}  // namespace
}  // namespace veltrona::comm
