// Without a display, or with a display that offers no OpenGL 3, the program ends with a
// failure status and one line on standard error saying why, and leaves nothing behind in its
// working directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.hpp"
#include "veltrona/files.hpp"

namespace {

bool have_xvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

TEST(Program, FailsWithOneLineWhenNoWindowCanBeOpened) {
  struct Case {
    const char* name;
    const char* launch;  // prefix of the command line
    const char* reason;  // expected in the line
    bool needs_xvfb;
  };
  const Case cases[] = {
      {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY", "affichage", false},
      {"display without OpenGL 3",
       "env MESA_GL_VERSION_OVERRIDE=2.1 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s '-screen 0 "
       "1400x1000x24'",
       "OpenGL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_xvfb && !have_xvfb()) {
      std::printf("skipped \"%s\": xvfb-run is not installed\n", c.name);
      continue;
    }
    veltrona::testing::TempDir dir;
    const std::string err = (dir / "stderr.txt").string();
    // The sanitiser's leak report would add lines that are not the program's own.
    const std::string command = "cd '" + dir.path().string() + "' && ASAN_OPTIONS=detect_leaks=0 " +
                                c.launch + " '" + VELTRONA_PROGRAM + "' 2>'" + err + "' >/dev/null";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);

    const auto text = veltrona::read_file(err);
    ASSERT_TRUE(text.ok());
    ASSERT_FALSE(text->empty());
    EXPECT_EQ(text->find('\n'), text->size() - 1) << *text;
    EXPECT_NE(text->find(c.reason), std::string::npos) << *text;

    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
      ++entries;
    EXPECT_EQ(entries, 1u) << "only the captured standard error";
  }
}

}  // namespace
