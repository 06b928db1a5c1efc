// The real program under a virtual display, ended by SIGTERM or SIGINT as a session manager or
// a terminal would: the window closes through the normal exit path, so the settings and the
// waterfall history are on disk afterwards.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "temp_dir.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/files.hpp"

namespace {

using namespace std::chrono_literals;

int settings_stored(const std::filesystem::path& db_path) {
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(db_path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM settings", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

TEST(ProgramSignals, TerminationRunsTheExitHook) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed";
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    veltrona::testing::TempDir dir;
    // The program's pid is written by the shell that starts it under the virtual display.
    const std::string command =
        "cd '" + dir.path().string() +
        "' && LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 exec xvfb-run -a "
        "-s '-screen 0 1400x1000x24' sh -c '\"" VELTRONA_PROGRAM
        "\" --data-dir . & echo $! > pid; wait $!' "
        ">/dev/null 2>stderr.txt";
    const pid_t runner = fork();
    ASSERT_GE(runner, 0);
    if (runner == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }

    // Running once its window exists and the record is built (memories.db is made then).
    std::optional<std::uint64_t> program;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (auto text = veltrona::read_file(dir / "pid"); text && !text->empty())
        program = veltrona::parse_unsigned(veltrona::trim(*text));
      if (program && std::filesystem::exists(dir / "info.txt")) break;
      std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(program.has_value());
    std::this_thread::sleep_for(1s);  // a few frames
    ASSERT_EQ(kill(static_cast<pid_t>(*program), signal_number), 0);

    int status = 0;
    ASSERT_EQ(waitpid(runner, &status, 0), runner);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << veltrona::read_file(dir / "stderr.txt").value();
    EXPECT_EQ(settings_stored(dir / "memories.db"), 56);
    EXPECT_TRUE(std::filesystem::exists(dir / "waterfall_history.bin"));
    EXPECT_TRUE(std::filesystem::exists(dir / "veltrona_ui.ini"));
  }
}

}  // namespace
