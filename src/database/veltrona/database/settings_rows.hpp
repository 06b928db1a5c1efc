// The settings upsert shared by the settings store and the settings CSV import.
#pragma once

#include <string_view>

namespace veltrona::database {

inline constexpr std::string_view kUpsertSettingSql =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
    "excluded.value";

}  // namespace veltrona::database
