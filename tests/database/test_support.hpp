// Shared by the database tests: a temporary directory, the shared schedule fixtures, raw SQL on
// a test's own connection and a few row reads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/eibi_fixture.hpp"
#include "support/temp_dir.hpp"
#include "veltrona/database/sqlite_handles.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database::testing {

// The shared temporary directory; a directory that could not be made fails the test.
class TempDir : public veltrona::testing::TempDir {
 public:
  TempDir();
};

// The schedule exactly as published.
using veltrona::testing::eibi_fixture;
std::string read_bytes(const std::filesystem::path& file);

// A connection of the test's own that leaves the journal mode alone (no WAL switch).
Connection open_plain(const std::filesystem::path& file);
// Runs SQL (several statements allowed) and fails the test when it does not succeed.
void exec(const Connection& connection, std::string_view sql);

std::int64_t count_rows(const StationDatabase& database, std::string_view table);
std::vector<EibiEntry> all_schedule_rows(const StationDatabase& database);  // by id
std::string journal_mode(const StationDatabase& database);

// A schedule the download takes: a "kHz" header, `lines`, then filler lines at 25 MHz
// ("Filler 1"...) up to the plausible count.
std::string plausible_schedule(std::string_view lines);
// The rows that are not filler.
std::vector<EibiEntry> without_filler(std::vector<EibiEntry> rows);

}  // namespace veltrona::database::testing
