// What the application benchmarks share: a temporary working directory and one prepared as a
// long session leaves it, with the published schedule imported through the database's own code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/result.hpp"

namespace veltrona::bench {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// $VELTRONA_SOURCE_DIR/../shared/fixtures/eibi/<name>, or the fixture directory known at build
// time when the variable is unset.
std::filesystem::path eibi_fixture(std::string_view name);

// Amplitudes 0..160 as the radio sends them, different for every seed.
std::vector<std::uint8_t> varied_sweep(std::size_t width, std::uint32_t seed);

// The record's outside world confined to `directory`, with no serial port present.
app::AppEnvironment environment_in(const std::filesystem::path& directory);

// memories.db created and seeded with `schedule` imported into it, a waterfall_history.bin of
// 100 rows of 475 points, and info.txt written by a first start. With `saved_frequency`, the
// settings of a closed session tuned there on VFO A are stored as well. Gives the number of
// schedule entries imported.
Result<std::uint32_t> prepare_working_directory(const std::filesystem::path& directory,
                                                std::string_view schedule,
                                                std::optional<std::uint64_t> saved_frequency);

}  // namespace veltrona::bench
