// What the application benchmarks share: temporary working directories, one prepared as a
// long session leaves it, with the published schedule imported through the database's own code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/eibi_fixture.hpp"
#include "support/temp_dir.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/result.hpp"

namespace veltrona::bench {

using veltrona::testing::eibi_fixture;
using veltrona::testing::TempDir;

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
