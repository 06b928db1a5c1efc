// Whole-file reads and the write that never leaves a torn file.
#include "veltrona/files.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace veltrona {
namespace {

TEST(Files, WriteReadAndReplaceAtomically) {
  testing::TempDir dir;
  const auto path = dir / "history.bin";
  ASSERT_TRUE(write_file(path, std::string("a\0b", 3)).ok());
  EXPECT_EQ(read_file(path).value(), std::string("a\0b", 3));
  ASSERT_TRUE(write_file_atomically(path, "new").ok());
  EXPECT_EQ(read_file(path).value(), "new");
  EXPECT_FALSE(std::filesystem::exists(dir / "history.bin.tmp"));
}

TEST(Files, FailuresCarryThePathAndTheSystemsReason) {
  testing::TempDir dir;
  const auto missing = read_file(dir / "missing.txt");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("missing.txt"), std::string::npos);
  EXPECT_NE(missing.error().find("No such file"), std::string::npos);

  // The temporary file cannot be made: the old file stays as it was.
  const auto path = dir / "history.bin";
  ASSERT_TRUE(write_file(path, "old").ok());
  std::filesystem::create_directory(dir / "history.bin.tmp");
  EXPECT_FALSE(write_file_atomically(path, "new").ok());
  EXPECT_EQ(read_file(path).value(), "old");
}

}  // namespace
}  // namespace veltrona
