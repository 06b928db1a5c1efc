// Export and import of the three tables of memories.db as semicolon-separated UTF-8 files.
// Errors are the system's message for a file, SQLite's for the database.
#pragma once

#include <filesystem>

#include "veltrona/database/csv_format.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/result.hpp"

namespace veltrona::database {

Status export_memories_csv(const StationDatabase& database, const std::filesystem::path& file);
// Replaces every memory, all or nothing.
Status import_memories_csv(const StationDatabase& database, const std::filesystem::path& file);

Status export_settings_csv(const StationDatabase& database, const std::filesystem::path& file);
// Adds and overwrites pairs one line at a time; never removes a key.
Status import_settings_csv(const StationDatabase& database, const std::filesystem::path& file);

Status export_eibi_csv(const StationDatabase& database, const std::filesystem::path& file);
// Replaces the schedule, all or nothing.
Status import_eibi_csv(const StationDatabase& database, const std::filesystem::path& file);

}  // namespace veltrona::database
