// The real program under a virtual display, through the screenshot tool: it draws its frames,
// leaves through the normal exit path (the application's files and the interface memory are
// written), and reopens at the remembered size, never below the minimum.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "temp_dir.hpp"
#include "veltrona/files.hpp"

namespace {

// command -v exits 0 only when xvfb-run is on the PATH, and std::system returns that status.
bool have_xvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// Runs the screenshot program inside `dir` on a 1400 x 1000, 24-bit virtual display with software
// OpenGL and leak checks off; stdout is dropped and stderr is kept in stderr.txt for the failure
// message.
int run_screenshot(const veltrona::testing::TempDir& dir) {
  const std::string command =
      "cd '" + dir.path().string() +
      "' && LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 xvfb-run -a "
      "-s '-screen 0 1400x1000x24' '" VELTRONA_SCREENSHOT "' shot.png 3 >/dev/null 2>'" +
      (dir / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  // The exit code, or -1 when the shell did not exit normally, as when killed by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A PNG spells "PNG" in bytes 1 to 3, and its header chunk holds width and height as big-endian
// 32-bit numbers at 16 and 20; bytes 00 00 05 14 at 16 give a width of 1300.
std::pair<std::uint32_t, std::uint32_t> png_size(const std::string& bytes) {
  auto be32 = [&](std::size_t at) {
    return (std::uint32_t{static_cast<unsigned char>(bytes[at])} << 24) |
           (std::uint32_t{static_cast<unsigned char>(bytes[at + 1])} << 16) |
           (std::uint32_t{static_cast<unsigned char>(bytes[at + 2])} << 8) |
           std::uint32_t{static_cast<unsigned char>(bytes[at + 3])};
  };
  // Anything shorter or unsigned gives 0 x 0, which matches no expected size.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  return {be32(16), be32(20)};
}

TEST(ProgramWindow, RunsFramesExitsNormallyAndRemembersItsSize) {
  if (!have_xvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  veltrona::testing::TempDir dir;
  ASSERT_EQ(run_screenshot(dir), 0) << veltrona::read_file(dir / "stderr.txt").value();

  auto png = veltrona::read_file(dir / "shot.png");
  ASSERT_TRUE(png.ok());
  // With no memory file yet, the window opens at 1300 x 900, and exit writes that size.
  EXPECT_EQ(png_size(*png), (std::pair<std::uint32_t, std::uint32_t>{1300, 900}));
  const auto memory = veltrona::read_file(dir / "veltrona_ui.ini");
  ASSERT_TRUE(memory.ok()) << "the interface memory is written at exit";
  EXPECT_NE(memory->find("[Host][Window]\n"), std::string::npos) << *memory;
  EXPECT_NE(memory->find("Size=1300,900\n"), std::string::npos) << *memory;
  EXPECT_TRUE(veltrona::read_file(dir / "memories.db").ok()) << "the application ran";

  struct Case {
    const char* remembered;
    std::pair<std::uint32_t, std::uint32_t> opened;
  };
  // Each case overwrites the memory the run before wrote; 500 x 300 is raised to 950 x 600.
  const Case cases[] = {
      {"[Host][Window]\nSize=1000,700\nMaximized=0\n", {1000, 700}},
      {"[Host][Window]\nSize=500,300\nMaximized=0\n", {950, 600}},  // below the minimum
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered);
    ASSERT_TRUE(veltrona::write_file(dir / "veltrona_ui.ini", c.remembered).ok());
    ASSERT_EQ(run_screenshot(dir), 0);
    // Read again after every run, so each case checks its own screenshot.
    png = veltrona::read_file(dir / "shot.png");
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png_size(*png), c.opened);
  }
}

}  // namespace
