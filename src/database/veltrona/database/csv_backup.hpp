// Export and import of the three tables of memories.db as semicolon-separated files. An import
// first reads and checks the whole file (read_*), which changes nothing, then writes what it
// found (replace_* or save_settings). Errors are the system's message for a file, SQLite's for
// the database, and for a file that is not what it claims, why not, in French.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "veltrona/database/csv_format.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/result.hpp"

namespace veltrona::database {

// The rows of a checked file, and how many of its data lines were not rows.
template <class Row>
struct CheckedFile {
  std::vector<Row> rows;
  std::size_t ignored_lines = 0;
};

enum class ScheduleFormat {
  Backup,     // the program's own: frequency in Hz, station, time, language, target
  Published,  // EiBi's own file: frequency in kHz, a "kHz" header
};

using MemoriesFile = CheckedFile<MemoryEntry>;
using SettingsFile = CheckedFile<std::pair<std::string, std::string>>;
struct ScheduleFile : CheckedFile<EibiEntry> {
  ScheduleFormat format = ScheduleFormat::Backup;
};

// Text that is not valid UTF-8 is read as Windows-1252 (what a spreadsheet on Windows writes).
// A memory needs four fields and a frequency the radio tunes; at least one must be found.
Result<MemoriesFile> read_memories_csv(const std::filesystem::path& file);
// Every pair of two fields or more; at least one must be found. Which keys mean something is
// the caller's business.
Result<SettingsFile> read_settings_csv(const std::filesystem::path& file);
// The program's backup (a line needs five fields and a frequency the radio tunes) or EiBi's
// published file (read as the download reads it); at least one entry must be found.
Result<ScheduleFile> read_schedule_csv(const std::filesystem::path& file);

// Replace every row, all or nothing.
Status replace_memories(const StationDatabase& database, std::span<const MemoryEntry> memories);
Status replace_schedule_rows(const StationDatabase& database, std::span<const EibiEntry> rows);

Status export_memories_csv(const StationDatabase& database, const std::filesystem::path& file);
Status export_settings_csv(const StationDatabase& database, const std::filesystem::path& file);
// The given pairs as a settings file, in their order.
Status write_settings_csv(const std::filesystem::path& file, const SettingsBatch& pairs);
Status export_eibi_csv(const StationDatabase& database, const std::filesystem::path& file);

// read_* then the replacement at once, without asking anyone.
Status import_memories_csv(const StationDatabase& database, const std::filesystem::path& file);
// Adds and overwrites the file's pairs in one transaction; never removes a key.
Status import_settings_csv(const StationDatabase& database, const std::filesystem::path& file);
Status import_eibi_csv(const StationDatabase& database, const std::filesystem::path& file);

}  // namespace veltrona::database
