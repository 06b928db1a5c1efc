// The six CSV backup operations over the memories, settings and eibi tables.
#include "veltrona/database/csv_backup.hpp"

#include <initializer_list>
#include <limits>
#include <span>

#include "veltrona/database/memory_rows.hpp"
#include "veltrona/database/schedule_rows.hpp"
#include "veltrona/database/settings_rows.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/files.hpp"
#include "veltrona/text_encoding.hpp"

namespace veltrona::database {

namespace {
Result<std::string> read_utf8_file(const std::filesystem::path& file) {
  auto bytes = read_file(file);
  if (!bytes) return bytes;
  if (!is_valid_utf8(*bytes))
    return fail(file.string() + ": le fichier n'est pas du texte UTF-8 valide");
  return bytes;
}

// One record: the fields joined by ';' and ended by LF. Text fields come already escaped.
void append_record(std::string& content, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) content += ';';
    content += field;
    first = false;
  }
  content += '\n';
}

// Replaces the rows of one table inside one transaction: `delete_sql`, then `insert_rows`
// over the records after the header, then COMMIT. Any failure leaves the table as it was.
// The records after the header that may be imported (a line cut at an unclosed quote is a
// bad line, skipped like one with too few fields).
std::vector<std::string_view> data_records(std::string_view text, std::size_t fields) {
  const auto records = csv_records(text, fields);
  std::vector<std::string_view> usable;
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (!records[i].unclosed_quote) usable.push_back(records[i].text);
  }
  return usable;
}

constexpr std::size_t kMemoryFields = 4;
constexpr std::size_t kSettingFields = 2;
constexpr std::size_t kScheduleFields = 5;

template <class InsertRows>
Status replace_table(const StationDatabase& database, std::string_view text, std::size_t fields,
                     std::string_view delete_sql, InsertRows insert_rows) {
  auto connection = database.open_connection();
  if (!connection) return fail(connection.error());
  if (auto begun = connection->execute("BEGIN DEFERRED"); !begun) return begun;
  // A table that cannot be emptied (locked by another writer) must not be appended to.
  Status outcome = connection->execute(delete_sql);
  if (outcome) {
    const auto records = data_records(text, fields);
    insert_rows(*connection, std::span<const std::string_view>(records));
    outcome = connection->execute("COMMIT");
  }
  connection->rollback_if_open();
  return outcome;
}

std::int64_t number_or(std::optional<std::uint64_t> value, std::int64_t fallback) {
  return value ? to_sqlite_integer(*value) : fallback;
}
}  // namespace

Status export_memories_csv(const StationDatabase& database, const std::filesystem::path& file) {
  std::string content = "category;name;frequency;mode;is_data;filter;preamp\n";
  for (const MemoryEntry& memory : database.load_memories()) {
    append_record(content, {csv_escape(memory.category), csv_escape(memory.name),
                            std::to_string(memory.frequency), mode_text(memory.mode),
                            memory.is_data ? "1" : "0", std::to_string(memory.filter),
                            std::to_string(memory.preamp)});
  }
  return write_file(file, content);
}

Status import_memories_csv(const StationDatabase& database, const std::filesystem::path& file) {
  const auto text = read_utf8_file(file);
  if (!text) return fail(text.error());
  return replace_table(
      database, *text, kMemoryFields, "DELETE FROM memories",
      [](const Connection& connection, std::span<const std::string_view> records) {
        auto insert = connection.prepare(kInsertMemorySql);
        if (!insert) return;
        for (const std::string_view record : records) {
          const auto fields = csv_split_line(record);
          if (fields.size() < kMemoryFields) continue;
          const auto field = [&](std::size_t i) -> std::string_view {
            return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
          };
          MemoryValues values;
          values.category = fields[0];
          values.name = fields[1];
          values.frequency = parse_unsigned(fields[2]).value_or(0);
          values.mode = fields[3];
          values.is_data = parse_signed(field(4), std::numeric_limits<std::int32_t>::min(),
                                        std::numeric_limits<std::int32_t>::max())
                               .value_or(0);
          values.filter = number_or(parse_unsigned(field(5), 255), 1);
          values.preamp = number_or(parse_unsigned(field(6), 255), 0);
          insert->reset();
          if (bind_memory_values(*insert, values)) (void)insert->run();
        }
      });
}

Status export_settings_csv(const StationDatabase& database, const std::filesystem::path& file) {
  std::string content = "key;value\n";
  for (const auto& [key, value] : database.load_settings()) {
    append_record(content, {csv_escape(key), csv_escape(value)});
  }
  return write_file(file, content);
}

Status import_settings_csv(const StationDatabase& database, const std::filesystem::path& file) {
  const auto text = read_utf8_file(file);
  if (!text) return fail(text.error());
  const auto records = data_records(*text, kSettingFields);
  // Each line is stored on its own; a line that cannot be stored does not stop the others,
  // but the import is not reported as a success.
  Status first_failure;
  const auto note = [&](const Status& status) {
    if (!status && first_failure) first_failure = status;
  };
  for (const std::string_view record : records) {
    const auto fields = csv_split_line(record);
    if (fields.size() < kSettingFields) continue;
    auto connection = database.open_connection();
    if (!connection) {
      note(fail(connection.error()));
      continue;
    }
    auto upsert = connection->prepare(kUpsertSettingSql);
    if (!upsert) {
      note(fail(upsert.error()));
      continue;
    }
    if (!upsert->bind_text(1, fields[0]) || !upsert->bind_text(2, fields[1])) {
      note(fail(connection->error_text()));
      continue;
    }
    note(upsert->run());
  }
  return first_failure;
}

Status export_eibi_csv(const StationDatabase& database, const std::filesystem::path& file) {
  auto connection = database.open_connection();
  if (!connection) return fail(connection.error());
  auto rows = connection->prepare("SELECT frequency, station, time, language, target FROM eibi");
  if (!rows) return fail(rows.error());
  std::string content = "frequency;station;time;language;target\n";
  while (rows->step() == StepResult::Row) {
    const auto entry = read_schedule_row(*rows);
    if (!entry) continue;
    append_record(
        content, {std::to_string(entry->frequency), csv_escape(entry->station),
                  csv_escape(entry->time), csv_escape(entry->language), csv_escape(entry->target)});
  }
  return write_file(file, content);
}

Status import_eibi_csv(const StationDatabase& database, const std::filesystem::path& file) {
  const auto text = read_utf8_file(file);
  if (!text) return fail(text.error());
  return replace_table(database, *text, kScheduleFields, "DELETE FROM eibi",
                       [](const Connection& connection, std::span<const std::string_view> records) {
                         auto insert = connection.prepare(kInsertScheduleSql);
                         if (!insert) return;
                         for (const std::string_view record : records) {
                           const auto fields = csv_split_line(record);
                           if (fields.size() < kScheduleFields) continue;
                           insert->reset();
                           const bool bound =
                               insert->bind_int64(1, number_or(parse_unsigned(fields[0]), 0)) &&
                               insert->bind_text(2, fields[1]) && insert->bind_text(3, fields[2]) &&
                               insert->bind_text(4, fields[3]) && insert->bind_text(5, fields[4]);
                           if (bound) (void)insert->run();
                         }
                       });
}

}  // namespace veltrona::database
