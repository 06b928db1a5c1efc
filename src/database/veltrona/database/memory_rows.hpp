// What the memory store, the seeding and the memories CSV import share: the insert statement,
// its parameter binding and the unsigned-to-SQLite integer rule.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "veltrona/database/sqlite_handles.hpp"

namespace veltrona::database {

inline constexpr std::string_view kInsertMemorySql =
    "INSERT INTO memories (category, name, frequency, mode, is_data, filter, preamp) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

// SQLite integers are signed 64-bit: a larger unsigned value is stored as the largest one,
// where wrapping would turn it into a negative number that no read accepts.
constexpr std::int64_t to_sqlite_integer(std::uint64_t value) {
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(value > largest ? largest : value);
}

struct MemoryValues {
  std::string_view category;
  std::string_view name;
  std::uint64_t frequency = 0;
  std::string_view mode;
  std::int64_t is_data = 0;
  std::int64_t filter = 1;
  std::int64_t preamp = 0;
};

// Binds ?1..?7 of an insert or update of a memory; false when a bind fails.
inline bool bind_memory_values(const Statement& statement, const MemoryValues& values) {
  return statement.bind_text(1, values.category) && statement.bind_text(2, values.name) &&
         statement.bind_int64(3, to_sqlite_integer(values.frequency)) &&
         statement.bind_text(4, values.mode) && statement.bind_int64(5, values.is_data) &&
         statement.bind_int64(6, values.filter) && statement.bind_int64(7, values.preamp);
}

}  // namespace veltrona::database
