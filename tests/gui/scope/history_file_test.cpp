// The waterfall history file: loading whole rows newest first, saving them back, and a failed
// save leaving the previous file intact.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"
#include "veltrona/files.hpp"
#include "veltrona/scope/palette.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace veltrona::scope {
namespace {

using Bytes = std::vector<std::uint8_t>;
using veltrona::testing::TempDir;

// Row i of a file of `rows` rows of `width` bytes, every byte of it 30 + i.
std::string file_of_rows(std::size_t rows, std::size_t width, std::size_t tail = 0) {
  std::string content;
  for (std::size_t i = 0; i < rows; ++i)
    content.append(width, static_cast<char>(30 + i));
  content.append(tail, '\x7f');
  return content;
}

ScopeState restored(std::size_t width, std::size_t height) {
  ScopeState scope;
  scope.scope_waterfall_width = width;
  scope.scope_waterfall_height = height;
  size_from_settings(scope);
  return scope;
}

TEST(LoadHistory, TakesWholeRowsUpToTheHeight) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // absent: no file at all
    std::size_t width, height;
    std::size_t rows;
  };
  const Case cases[] = {
      {"exact rows", file_of_rows(3, 5), 5, 4, 3},
      {"more rows than the height", file_of_rows(6, 5), 5, 4, 4},
      {"short tail dropped", file_of_rows(2, 5, 3), 5, 4, 2},
      {"shorter than one row", file_of_rows(0, 5, 4), 5, 4, 0},
      {"empty file", std::string(), 5, 4, 0},
      {"stored width 0", file_of_rows(3, 5), 0, 4, 0},
      {"stored height 0", file_of_rows(3, 5), 5, 0, 0},
      {"no file", std::nullopt, 5, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto path = dir.path() / "waterfall_history.bin";
    if (c.file) {
      ASSERT_TRUE(write_file(path, *c.file).ok());
    }
    ScopeState scope = restored(c.width, c.height);
    scope.texture_dirty = false;

    load_history(scope, path);

    ASSERT_EQ(scope.history.size(), c.rows);
    for (std::size_t i = 0; i < c.rows; ++i) {
      EXPECT_EQ(scope.history[i], Bytes(c.width, static_cast<std::uint8_t>(30 + i))) << "row " << i;
      const Rgba expected =
          palette_colour(0, amplitude_level(static_cast<std::uint8_t>(30 + i), 25.0f, 1.0f));
      EXPECT_EQ(scope.pixels[i * c.width], expected) << "row " << i;
    }
    for (std::size_t i = c.rows * c.width; i < scope.pixels.size(); ++i) {
      ASSERT_EQ(scope.pixels[i], kOpaqueBlack) << "pixel " << i;
    }
    EXPECT_EQ(scope.scope_waterfall_width, c.width);
    EXPECT_EQ(scope.texture_dirty, c.file.has_value());  // recolour ran, or nothing was read
  }
}

// A history file far larger than the waterfall is read only as far as the rows kept: here the
// file is a pipe whose writer offers much more than 5 x 4 bytes and learns, when the reader goes
// away, how much was never taken.
TEST(LoadHistory, ReadsNoMoreThanTheRowsKept) {
  TempDir dir;
  const auto path = dir.path() / "waterfall_history.bin";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  constexpr std::size_t kOffered = 4 << 20;
  std::size_t accepted = 0;
  std::thread writer([&] {
    const int fd = ::open(path.c_str(), O_WRONLY);
    if (fd < 0) return;
    const std::string chunk(4096, '\x28');
    while (accepted < kOffered) {
      const ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      accepted += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  ScopeState scope = restored(5, 4);

  load_history(scope, path);

  writer.join();
  std::signal(SIGPIPE, previous);
  EXPECT_EQ(scope.history.size(), 4u);
  EXPECT_EQ(scope.history.front(), Bytes(5, 0x28));
  EXPECT_LT(accepted, kOffered);
}

TEST(SaveHistory, RoundTripsNewestFirst) {
  TempDir dir;
  const auto path = dir.path() / "waterfall_history.bin";
  ScopeState scope = restored(475, 100);
  for (int i = 0; i < 3; ++i) {
    Bytes sweep(475);
    for (std::size_t x = 0; x < sweep.size(); ++x)
      sweep[x] = static_cast<std::uint8_t>(x + i);
    push_sweep(scope, sweep);
  }

  ASSERT_TRUE(save_history(scope, path).ok());

  const auto content = read_file(path);
  ASSERT_TRUE(content.ok());
  ASSERT_EQ(content->size(), 3u * 475u);
  EXPECT_EQ(static_cast<std::uint8_t>((*content)[0]), 2u);  // the newest row first
  EXPECT_EQ(static_cast<std::uint8_t>((*content)[2 * 475]), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "waterfall_history.bin.tmp"));

  ScopeState next_run = restored(scope.scope_waterfall_width, scope.scope_waterfall_height);
  load_history(next_run, path);
  EXPECT_EQ(next_run.history, scope.history);
  EXPECT_EQ(shown_image(next_run), shown_image(scope));
}

// A file with more rows than the height keeps only the newest ones, and the next exit writes
// only those.
TEST(SaveHistory, WritesOnlyTheRowsKept) {
  TempDir dir;
  const auto path = dir.path() / "waterfall_history.bin";
  ASSERT_TRUE(write_file(path, file_of_rows(7, 6)).ok());
  ScopeState scope = restored(6, 4);
  load_history(scope, path);

  ASSERT_TRUE(save_history(scope, path).ok());

  const auto content = read_file(path);
  ASSERT_TRUE(content.ok());
  EXPECT_EQ(*content, file_of_rows(4, 6));
}

TEST(SaveHistory, EmptyHistoryLeavesAnEmptyFile) {
  TempDir dir;
  const auto path = dir.path() / "waterfall_history.bin";
  ASSERT_TRUE(write_file(path, file_of_rows(2, 475)).ok());
  const ScopeState scope;

  ASSERT_TRUE(save_history(scope, path).ok());

  const auto content = read_file(path);
  ASSERT_TRUE(content.ok());
  EXPECT_TRUE(content->empty());
}

// These failures do not depend on permissions, which do not stop a test run as root.
TEST(SaveHistory, FailedWriteKeepsThePreviousFile) {
  TempDir dir;
  ScopeState scope = restored(8, 4);
  push_sweep(scope, Bytes(8, 99));

  // The new content cannot be written beside the old file: its temporary name is taken by a
  // directory.
  const auto path = dir.path() / "waterfall_history.bin";
  const std::string old_content = file_of_rows(2, 8);
  ASSERT_TRUE(write_file(path, old_content).ok());
  ASSERT_TRUE(std::filesystem::create_directory(dir.path() / "waterfall_history.bin.tmp"));
  EXPECT_FALSE(save_history(scope, path).ok());
  const auto content = read_file(path);
  ASSERT_TRUE(content.ok());
  EXPECT_EQ(*content, old_content);

  // The folder is a regular file: nothing can be created.
  const auto not_a_folder = dir.path() / "plain_file";
  ASSERT_TRUE(write_file(not_a_folder, "x").ok());
  EXPECT_FALSE(save_history(scope, not_a_folder / "waterfall_history.bin").ok());
  EXPECT_EQ(read_file(not_a_folder).value(), "x");
}

}  // namespace
}  // namespace veltrona::scope
