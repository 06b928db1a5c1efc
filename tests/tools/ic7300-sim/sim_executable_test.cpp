// The ic7300-sim program as an operator runs it: it prints its port, keeps the link, answers on
// the port, turns script lines on its standard input into front-panel actions, logs what it
// received to the file it was given, and removes its link when it quits.
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "sim_session.hpp"
#include "support/temp_dir.hpp"

// posix_spawn below is handed this environment, so the child program inherits the test's
// environment.
extern char** environ;

namespace veltrona::sim::testing {
namespace {

namespace fs = std::filesystem;

// One line from `fd`, waiting at most `timeout`.
std::string read_line(int fd, std::chrono::milliseconds timeout) {
  // Waits in 20 ms poll slices and reads one byte at a time, so nothing past the newline is
  // consumed. On timeout, end of file or a read error, it returns whatever part of the line it
  // has.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, 20) <= 0) continue;
    char c = 0;
    if (::read(fd, &c, 1) != 1) break;
    if (c == '\n') return line;
    line += c;
  }
  return line;
}

TEST(SimExecutable, ServesThePortFollowsTheScriptAndCleansUp) {
  const veltrona::testing::TempDir scratch;
  const fs::path dir = scratch.path();
  const fs::path link = dir / "ic7300";
  const fs::path log = dir / "received.log";

  // to_child feeds the program's standard input and from_child carries its standard output. The
  // child closes the ends it does not use, and the parent closes its own copies after spawning.
  int to_child[2];
  int from_child[2];
  ASSERT_EQ(::pipe(to_child), 0);
  ASSERT_EQ(::pipe(from_child), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, to_child[1]);
  posix_spawn_file_actions_addclose(&actions, from_child[0]);
  const std::string program = IC7300_SIM_PATH;
  const std::string link_arg = link.string();
  const std::string log_arg = log.string();
  std::vector<char*> argv{const_cast<char*>(program.c_str()),  const_cast<char*>("--link"),
                          const_cast<char*>(link_arg.c_str()), const_cast<char*>("--log"),
                          const_cast<char*>(log_arg.c_str()),  nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ::close(from_child[1]);

  // The program's first output line is the port path. The rfind at position 0 checks that it
  // starts with /dev/pts/.
  const std::string port_path = read_line(from_child[0], 5000ms);
  ASSERT_EQ(port_path.rfind("/dev/pts/", 0), 0u) << port_path;
  EXPECT_EQ(fs::read_symlink(link).string(), port_path);

  {
    auto port = comm::SerialPort::open(link.string(), 115200);
    ASSERT_TRUE(port) << port.error();
    Bytes buffer;
    std::vector<Bytes> frames;
    // Keeps reading, at most 300 times, until `count` frames have been cut.
    const auto read_frames_until = [&](std::size_t count) {
      for (int i = 0; i < 300 && frames.size() < count; ++i)
        read_frames_once(*port, buffer, frames);
    };
    ASSERT_TRUE(port->write_all(to_radio({0x03})));
    read_frames_until(1);
    // dial -4000 turns 14,074,000 into 14,070,000 Hz (00 00 07 14 00). mode CW 3 becomes mode code
    // 03 with filter 3. Both are reported to 00.
    const std::string script = "dial -4000\nmode CW 3\n";
    ASSERT_EQ(::write(to_child[1], script.data(), script.size()),
              static_cast<ssize_t>(script.size()));
    read_frames_until(3);
    ASSERT_TRUE(port->write_all(to_radio({0x04})));
    // The 04 poll confirms that the scripted mode was applied.
    read_frames_until(4);
    EXPECT_EQ(frames, (std::vector<Bytes>{from_radio({0x03, 0x00, 0x40, 0x07, 0x14, 0x00}),
                                          from_radio({0x00, 0x00, 0x00, 0x07, 0x14, 0x00}, 0x00),
                                          from_radio({0x01, 0x03, 0x03}, 0x00),
                                          from_radio({0x04, 0x03, 0x03})}));
  }

  const std::string quit = "quit\n";
  ASSERT_EQ(::write(to_child[1], quit.data(), quit.size()), static_cast<ssize_t>(quit.size()));
  int status = -1;
  // After quit, the program must exit on its own with status 0.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(to_child[1]);
  ::close(from_child[0]);

  // On quitting, the program has removed its link.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
  std::ifstream file(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);)
    lines.push_back(line);
  // Only the two frames the controller sent are logged; the script's actions add nothing to the
  // file.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(lines[0].ends_with(" FE FE 94 E0 03 FD")) << lines[0];
  EXPECT_TRUE(lines[1].ends_with(" FE FE 94 E0 04 FD")) << lines[1];
}

}  // namespace
}  // namespace veltrona::sim::testing
