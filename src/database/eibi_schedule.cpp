// The schedule's line format and its import into the eibi table.
#include "veltrona/database/eibi_schedule.hpp"

#include <array>

#include "veltrona/database/memory_rows.hpp"
#include "veltrona/database/schedule_rows.hpp"
#include "veltrona/decimal.hpp"

namespace veltrona::database {

namespace {
// The first seven fields of a line, or nothing when there are fewer.
std::optional<std::array<std::string_view, 7>> first_seven_fields(std::string_view line) {
  std::array<std::string_view, 7> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto semicolon = line.find(';');
    if (semicolon == std::string_view::npos) {
      if (i + 1 < fields.size()) return std::nullopt;
      fields[i] = line;
      break;
    }
    fields[i] = line.substr(0, semicolon);
    line.remove_prefix(semicolon + 1);
  }
  return fields;
}
}  // namespace

std::optional<ScheduleLine> parse_schedule_line(std::string_view line) {
  if (line.starts_with("kHz")) return std::nullopt;
  if (trim(line).empty()) return std::nullopt;
  const auto fields = first_seven_fields(line);
  if (!fields) return std::nullopt;
  const auto khz = parse_double(trim((*fields)[0]));
  if (!khz) return std::nullopt;
  return ScheduleLine{khz_to_hz(*khz), trim((*fields)[4]), trim((*fields)[1]), trim((*fields)[5]),
                      trim((*fields)[6])};
}

namespace {
// Every entry of the schedule inserted on `connection`; gives how many lines held an entry.
std::uint32_t insert_entries(const Connection& connection, std::string_view text) {
  std::uint32_t count = 0;
  auto insert = connection.prepare(kInsertScheduleSql);
  for_each_line(text, [&](std::string_view line) {
    const auto entry = parse_schedule_line(line);
    if (!entry) return;
    ++count;
    if (!insert) return;
    insert->reset();
    // The texts view `text`, which outlives each step: SQLite need not copy them.
    const bool bound =
        insert->bind_int64(1, to_sqlite_integer(entry->frequency)) &&
        insert->bind_text(2, entry->station, false) && insert->bind_text(3, entry->time, false) &&
        insert->bind_text(4, entry->language, false) && insert->bind_text(5, entry->target, false);
    if (bound) (void)insert->run();
  });
  return count;
}
}  // namespace

Result<std::uint32_t> import_schedule(const StationDatabase& database, std::string_view text) {
  auto connection = database.open_connection();
  if (!connection) return fail("Erreur : memories.db verrouillé.");
  if (!connection->execute("BEGIN DEFERRED")) return fail("Erreur de transaction SQLite.");
  // A table that cannot be emptied (another writer holds the lock) must not be reported as
  // replaced: every insert would fail the same way and the commit would still succeed.
  if (!connection->execute("DELETE FROM eibi")) {
    connection->rollback_if_open();
    return fail("Erreur de transaction SQLite.");
  }
  const std::uint32_t count = insert_entries(*connection, text);
  if (!connection->execute("COMMIT")) {
    connection->rollback_if_open();
    return fail("Erreur lors du commit final.");
  }
  return count;
}

}  // namespace veltrona::database
