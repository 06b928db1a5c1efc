// Without a display the program ends with a failure status and one line on standard error,
// and leaves nothing behind in its working directory.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "temp_dir.hpp"
#include "veltrona/files.hpp"

namespace {

TEST(Program, WithoutADisplayEndsWithOneLineOnStandardError) {
  veltrona::testing::TempDir dir;
  const std::string err = (dir / "stderr.txt").string();
  const std::string command =
      "cd '" + dir.path().string() +
      "' && env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 '" + VELTRONA_PROGRAM +
      "' 2>'" + err + "' >/dev/null";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 0);

  const auto text = veltrona::read_file(err);
  ASSERT_TRUE(text.ok());
  ASSERT_FALSE(text->empty());
  EXPECT_EQ(text->find('\n'), text->size() - 1) << *text;
  EXPECT_NE(text->find("affichage"), std::string::npos) << *text;

  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  EXPECT_EQ(entries, 1u) << "only the captured standard error";
}

}  // namespace
