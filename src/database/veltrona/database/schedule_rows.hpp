// What the schedule import, lookups and CSV backup share: the insert statement and the reading
// of one row of the eibi table.
#pragma once

#include <optional>
#include <string_view>

#include "veltrona/database/sqlite_handles.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

inline constexpr std::string_view kInsertScheduleSql =
    "INSERT INTO eibi (frequency, station, time, language, target, days, start_date, stop_date) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
inline constexpr std::string_view kScheduleColumns =
    "frequency, station, time, language, target, days, start_date, stop_date";

// Columns frequency, station, time, language, target (days, start_date, stop_date may follow);
// nothing when one of the first five does not read as a non-negative integer and four texts.
std::optional<EibiEntry> read_schedule_row(const Statement& row);

}  // namespace veltrona::database
