// The memories table: reading the list the interface shows, and the three single-row writes.
#include <limits>

#include "veltrona/database/memory_rows.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

namespace {
// Filter and preamp are bytes; anything else stored there falls back.
std::uint8_t byte_or(const std::optional<std::int64_t>& value, std::uint8_t fallback) {
  // For example, 300, -1 or a missing value give the fallback.
  if (!value || *value < 0 || *value > 255) return fallback;
  return static_cast<std::uint8_t>(*value);
}

// Columns follow the SELECT order in load_memories. A row is dropped when its id is missing or
// outside int32, its category or name is not text, its frequency is missing or negative, or its
// mode is not text.
std::optional<MemoryEntry> read_memory_row(const Statement& row) {
  const auto id = row.integer(0);
  auto category = row.text(1);
  auto name = row.text(2);
  const auto frequency = row.integer(3);
  const auto mode = row.text_view(4);
  if (!id || *id < std::numeric_limits<std::int32_t>::min() ||
      *id > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  if (!category || !name || !frequency || *frequency < 0 || !mode) return std::nullopt;
  MemoryEntry entry;
  entry.id = static_cast<std::int32_t>(*id);
  entry.category = std::move(*category);
  entry.name = std::move(*name);
  entry.frequency = static_cast<std::uint64_t>(*frequency);
  // Mode text that mode_from_text does not recognise becomes Am.
  entry.mode = mode_from_text(*mode).value_or(Mode::Am);
  // Only an integer 1 marks data; 0, 2 or NULL do not.
  entry.is_data = row.integer(5) == 1;
  entry.filter = byte_or(row.integer(6), 1);
  entry.preamp = byte_or(row.integer(7), 0);
  return entry;
}

// Values in ?1 to ?7 order, with the mode as text and is_data as 1 or 0. The id is not among them,
// and update binds it separately as ?8.
MemoryValues values_of(const MemoryEntry& entry) {
  return {entry.category,        entry.name,   entry.frequency, mode_text(entry.mode),
          entry.is_data ? 1 : 0, entry.filter, entry.preamp};
}

// Prepares, binds with `bind`, runs once and gives the rows changed.
template <class Bind>
Result<int> write_one(const StationDatabase& database, std::string_view sql, Bind bind) {
  // Each write opens its own connection. For example, changes() gives 0 when an update or delete
  // names an id that is absent.
  auto connection = database.open_connection();
  if (!connection) return fail(connection.error());
  auto statement = connection->prepare(sql);
  if (!statement) return fail(statement.error());
  // A refused bind is reported with the connection's latest SQLite message.
  if (!bind(*statement)) return fail(connection->error_text());
  if (auto done = statement->run(); !done) return fail(done.error());
  return connection->changes();
}
}  // namespace

// Failures are silent here: a connection or prepare failure gives an empty list. The list stops at
// the first step that is not a row, and rows that read_memory_row refuses are skipped.
std::vector<MemoryEntry> StationDatabase::load_memories() const {
  std::vector<MemoryEntry> memories;
  auto connection = open_connection();
  if (!connection) return memories;
  auto rows = connection->prepare(
      "SELECT id, category, name, frequency, mode, is_data, filter, preamp FROM memories "
      "ORDER BY category ASC, frequency ASC");
  if (!rows) return memories;
  while (rows->step() == StepResult::Row) {
    if (auto entry = read_memory_row(*rows)) memories.push_back(std::move(*entry));
  }
  return memories;
}

Result<int> StationDatabase::insert_memory(const MemoryEntry& entry) const {
  return write_one(*this, kInsertMemorySql, [&](const Statement& statement) {
    return bind_memory_values(statement, values_of(entry));
  });
}

Result<int> StationDatabase::update_memory(const MemoryEntry& entry) const {
  return write_one(*this,
                   "UPDATE memories SET category = ?1, name = ?2, frequency = ?3, mode = ?4, "
                   "is_data = ?5, filter = ?6, preamp = ?7 WHERE id = ?8",
                   [&](const Statement& statement) {
                     // The id is bound last, at ?8, after the seven shared values.
                     return bind_memory_values(statement, values_of(entry)) &&
                            statement.bind_int64(8, entry.id);
                   });
}

// Returns 0 rows changed, not an error, when the id does not exist.
Result<int> StationDatabase::delete_memory(std::int32_t id) const {
  return write_one(*this, "DELETE FROM memories WHERE id = ?1",
                   [&](const Statement& statement) { return statement.bind_int64(1, id); });
}

}  // namespace veltrona::database
