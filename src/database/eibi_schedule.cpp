// The schedule's line format and its import into the eibi table.
#include "veltrona/database/eibi_schedule.hpp"

#include <array>

#include "veltrona/database/memory_rows.hpp"
#include "veltrona/database/schedule_rows.hpp"
#include "veltrona/decimal.hpp"

namespace veltrona::database {

namespace {
constexpr std::size_t kNeededFields = 7;
constexpr std::size_t kUsedFields = 11;  // the start and stop dates are fields 9 and 10

// The first eleven fields of a line (missing ones empty), or nothing when there are fewer
// than seven.
std::optional<std::array<std::string_view, kUsedFields>> leading_fields(std::string_view line) {
  std::array<std::string_view, kUsedFields> fields;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const auto semicolon = line.find(';');
    if (semicolon == std::string_view::npos) {
      if (i + 1 < kNeededFields) return std::nullopt;
      fields[i] = line;
      break;
    }
    fields[i] = line.substr(0, semicolon);
    line.remove_prefix(semicolon + 1);
  }
  return fields;
}

// "3006[0725]": the date, without the month and year of the last report that may follow it.
std::string_view date_field(std::string_view field) {
  return trim(field.substr(0, field.find('[')));
}
}  // namespace

std::optional<ScheduleLine> parse_schedule_line(std::string_view line) {
  if (line.starts_with("kHz")) return std::nullopt;
  if (trim(line).empty()) return std::nullopt;
  const auto fields = leading_fields(line);
  if (!fields) return std::nullopt;
  const auto& f = *fields;
  const auto khz = parse_double(trim(f[0]));
  if (!khz) return std::nullopt;
  return ScheduleLine{khz_to_hz(*khz), trim(f[4]), trim(f[1]),       trim(f[5]),
                      trim(f[6]),      trim(f[2]), date_field(f[9]), date_field(f[10])};
}

std::vector<ScheduleLine> parse_schedule(std::string_view text) {
  std::vector<ScheduleLine> entries;
  for_each_line(text, [&](std::string_view line) {
    if (auto entry = parse_schedule_line(line)) entries.push_back(*entry);
  });
  return entries;
}

namespace {
void insert_entries(const Connection& connection, std::span<const ScheduleLine> entries) {
  auto insert = connection.prepare(kInsertScheduleSql);
  if (!insert) return;
  for (const ScheduleLine& entry : entries) {
    insert->reset();
    // The texts outlive each step: SQLite need not copy them.
    const bool bound =
        insert->bind_int64(1, to_sqlite_integer(entry.frequency)) &&
        insert->bind_text(2, entry.station, false) && insert->bind_text(3, entry.time, false) &&
        insert->bind_text(4, entry.language, false) && insert->bind_text(5, entry.target, false) &&
        insert->bind_text(6, entry.days, false) && insert->bind_text(7, entry.start, false) &&
        insert->bind_text(8, entry.stop, false);
    if (bound) (void)insert->run();
  }
}
}  // namespace

Status replace_schedule(const StationDatabase& database, std::span<const ScheduleLine> entries) {
  auto connection = database.open_connection();
  if (!connection) return fail("Erreur : memories.db verrouillé.");
  if (!connection->execute("BEGIN DEFERRED")) return fail("Erreur de transaction SQLite.");
  // A table that cannot be emptied (another writer holds the lock) must not be reported as
  // replaced: every insert would fail the same way and the commit would still succeed.
  if (!connection->execute("DELETE FROM eibi")) {
    connection->rollback_if_open();
    return fail("Erreur de transaction SQLite.");
  }
  insert_entries(*connection, entries);
  if (!connection->execute("COMMIT")) {
    connection->rollback_if_open();
    return fail("Erreur lors du commit final.");
  }
  return {};
}

std::optional<std::int64_t> schedule_row_count(const StationDatabase& database) {
  auto connection = database.open_connection();
  if (!connection) return std::nullopt;
  auto count = connection->prepare("SELECT COUNT(*) FROM eibi");
  if (!count || count->step() != StepResult::Row) return std::nullopt;
  return count->integer(0);
}

Result<std::uint32_t> import_schedule(const StationDatabase& database, std::string_view text) {
  const std::vector<ScheduleLine> entries = parse_schedule(text);
  if (auto replaced = replace_schedule(database, entries); !replaced) return fail(replaced.error());
  return static_cast<std::uint32_t>(entries.size());
}

}  // namespace veltrona::database
