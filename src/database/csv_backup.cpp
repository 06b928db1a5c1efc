// The six CSV backup operations over the memories, settings and eibi tables, and the reading
// and checking of a file before anything is replaced.
#include "veltrona/database/csv_backup.hpp"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <limits>

#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/database/memory_rows.hpp"
#include "veltrona/database/schedule_rows.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/files.hpp"
#include "veltrona/text_encoding.hpp"
#include "veltrona/tunable_range.hpp"

namespace veltrona::database {

namespace {

// One record: the fields joined by ';' and ended by LF. Text fields come already escaped.
void append_record(std::string& content, std::initializer_list<std::string_view> fields) {
  // No separator before the first field. {"a", "b"} appends "a;b" and a line feed, and numbers and
  // mode names go in bare.
  bool first = true;
  for (const std::string_view field : fields) {
    if (!first) content += ';';
    content += field;
    first = false;
  }
  content += '\n';
}

// These are the fewest fields a data line needs, and also how many leading header names must
// match. A memories header needs only category;name;frequency;mode, so files without the last
// three columns still load.
constexpr std::size_t kMemoryFields = 4;
constexpr std::size_t kSettingFields = 2;
constexpr std::size_t kScheduleFields = 5;

constexpr std::string_view kMemoriesHeader = "category;name;frequency;mode;is_data;filter;preamp";
constexpr std::string_view kSettingsHeader = "key;value";
// The days and dates came later: a file without them is still a backup.
constexpr std::string_view kScheduleHeader =
    "frequency;station;time;language;target;days;start;stop";

// What the refusal of each kind of file begins with.
constexpr std::string_view kNotMemories = "Ce fichier n'est pas une sauvegarde de mémoires : ";
constexpr std::string_view kNotSettings = "Ce fichier n'est pas une sauvegarde de réglages : ";
constexpr std::string_view kNotSchedule =
    "Ce fichier n'est ni une sauvegarde EiBi ni le programme publié par EiBi : ";

// The UTF-8 byte-order mark. It is stripped after decoding, so the check always looks at UTF-8
// text.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// The file as UTF-8 text, without a byte-order mark.
Result<std::string> read_text_file(const std::filesystem::path& file) {
  // A read failure passes through unchanged. Valid UTF-8 is kept as it is, and anything else is
  // read as Windows-1252.
  auto bytes = read_file(file);
  if (!bytes) return bytes;
  std::string text = decode_external_text(*bytes);
  if (std::string_view(text).starts_with(kUtf8Bom)) text.erase(0, kUtf8Bom.size());
  return text;
}

// Equal length, then byte by byte after std::tolower, so ASCII letters fold and "Frequency"
// matches "frequency". Any fields beyond those compared are not looked at.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether the header's first fields are the first `count` names of `expected` (white space
// and letter case aside).
bool header_matches(std::string_view header, std::string_view expected, std::size_t count) {
  // This indexes names[i] for i < count, so `expected` must hold at least `count` names. Each
  // header here does: 7 for 4, 2 for 2, 8 for 5.
  const auto fields = csv_split_line(header);
  const auto names = csv_split_line(expected);
  if (fields.size() < count) return false;
  for (std::size_t i = 0; i < count; ++i)
    if (!same_name(trim(fields[i]), names[i])) return false;
  return true;
}

// The header's start as the operator would recognise it, cut when long.
std::string shown_line(std::string_view line) {
  // The first 60 bytes, with an ellipsis added when the line is longer.
  constexpr std::size_t kShown = 60;
  std::string shown(line.substr(0, kShown));
  if (line.size() > kShown) shown += "…";
  return shown;
}

// The first `count` names of `expected` joined by ';'. The memories header with 4 gives
// "category;name;frequency;mode". On the last name, find returns npos and substr takes the rest.
std::string expected_names(std::string_view expected, std::size_t count) {
  std::string names;
  std::size_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t end = expected.find(';', start);
    if (i > 0) names += ';';
    names += expected.substr(start, end - start);
    start = end + 1;
  }
  return names;
}

// Each kind already ends with " : ", so the reason follows it directly.
Error refusal(std::string_view kind, std::string reason) {
  return fail(std::string(kind) + reason);
}

Error wrong_header(std::string_view kind, std::string_view header, std::string_view expected,
                   std::size_t count) {
  return refusal(kind, "sa première ligne est « " + shown_line(header) +
                           " », celle d'une sauvegarde commence par « " +
                           expected_names(expected, count) + " ».");
}

// Separates an empty body from one whose every line failed. With 3 bad lines the message gives
// that count and the rule they broke.
Error no_row(std::string_view kind, std::size_t ignored, std::string_view rule) {
  if (ignored == 0) return refusal(kind, "il ne contient aucune ligne après l'en-tête.");
  return refusal(kind, "aucune de ses " + std::to_string(ignored) + " lignes n'est valide (" +
                           std::string(rule) + ").");
}

// The records after a matching header; a line cut at an unclosed quote is a bad line.
struct DataRecords {
  std::vector<std::string_view> records;
  std::size_t bad = 0;
};

Result<DataRecords> data_records(std::string_view text, std::size_t fields, std::string_view kind,
                                 std::string_view header) {
  // The emptiness check comes first, so records.front() can be taken as the header line.
  if (trim(text).empty()) return refusal(kind, "il est vide.");
  const auto records = csv_records(text, fields);
  if (!header_matches(records.front().text, header, fields))
    return wrong_header(kind, records.front().text, header, fields);
  DataRecords data;
  // Blank lines after the header are skipped without being counted. A line with an unclosed quote
  // counts as bad, and every other line is kept as raw text for the caller to split.
  for (std::size_t i = 1; i < records.size(); ++i) {
    if (trim(records[i].text).empty()) continue;
    if (records[i].unclosed_quote) {
      ++data.bad;
    } else {
      data.records.push_back(records[i].text);
    }
  }
  return data;
}

// A value from 0 to 255, or the fallback: "300", "" and "-1" all give the fallback.
std::uint8_t byte_or(std::string_view text, std::uint8_t fallback) {
  const auto value = parse_unsigned(text, 255);
  return value ? static_cast<std::uint8_t>(*value) : fallback;
}

// Four fields and a tunable frequency in Hz are required. The rest fall back: an unknown mode
// gives AM, and filter 1 and preamp 0 are used when a field is missing or not a byte. is_data is
// true only when the field reads as the number 1, so "+1" counts and "2" does not.
std::optional<MemoryEntry> memory_from(const std::vector<std::string>& fields) {
  if (fields.size() < kMemoryFields) return std::nullopt;
  const auto frequency = parse_unsigned(fields[2]);
  if (!frequency || !tunable(*frequency)) return std::nullopt;
  const auto field = [&](std::size_t i) -> std::string_view {
    return i < fields.size() ? std::string_view(fields[i]) : std::string_view();
  };
  MemoryEntry memory;
  memory.category = fields[0];
  memory.name = fields[1];
  memory.frequency = *frequency;
  memory.mode = mode_from_text(fields[3]).value_or(Mode::Am);
  memory.is_data = parse_signed(field(4), std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max()) == 1;
  memory.filter = byte_or(field(5), 1);
  memory.preamp = byte_or(field(6), 0);
  return memory;
}

std::optional<EibiEntry> schedule_row_from(const std::vector<std::string>& fields) {
  if (fields.size() < kScheduleFields) return std::nullopt;
  const auto frequency = parse_unsigned(fields[0]);
  if (!frequency || !tunable(*frequency)) return std::nullopt;
  // Days, start and stop are empty when absent, so five-column and eight-column backups both load.
  const auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  return EibiEntry{*frequency, fields[1], fields[2], fields[3],
                   fields[4],  field(5),  field(6),  field(7)};
}

// The "kHz" heading and blank lines are skipped without being counted. Every line
// parse_schedule_line refuses adds one to ignored_lines.
ScheduleFile published_schedule(std::string_view text) {
  ScheduleFile file;
  file.format = ScheduleFormat::Published;
  for_each_line(text, [&](std::string_view line) {
    if (line.starts_with("kHz") || trim(line).empty()) return;
    const auto entry = parse_schedule_line(line);
    if (!entry) {
      ++file.ignored_lines;
      return;
    }
    file.rows.push_back(EibiEntry{entry->frequency, std::string(entry->station),
                                  std::string(entry->time), std::string(entry->language),
                                  std::string(entry->target), std::string(entry->days),
                                  std::string(entry->start), std::string(entry->stop)});
  });
  return file;
}

// Replaces the rows of one table inside one transaction: `delete_sql`, then `insert_rows`,
// then COMMIT. Any failure leaves the table as it was.
template <class InsertRows>
Status replace_table(const StationDatabase& database, std::string_view delete_sql,
                     InsertRows insert_rows) {
  auto connection = database.open_connection();
  if (!connection) return fail(connection.error());
  // The DELETE and all the inserts form one transaction, so readers see either the old rows or the
  // new ones.
  if (auto begun = connection->execute("BEGIN DEFERRED"); !begun) return begun;
  // A table that cannot be emptied (locked by another writer) must not be appended to.
  Status outcome = connection->execute(delete_sql);
  if (outcome) {
    // insert_rows returns nothing: a row that fails to bind or run is left out and the commit goes
    // ahead with the rest. Only a failed delete or commit makes the result a failure.
    insert_rows(*connection);
    outcome = connection->execute("COMMIT");
  }
  // Called after COMMIT, whether it ran or not, so a failed delete or commit does not leave the
  // transaction open on this connection.
  connection->rollback_if_open();
  return outcome;
}

}  // namespace

// Only the error message is kept, not its detail. ignored_lines counts lines with an unclosed
// quote plus lines memory_from refuses. The file is refused only when not a single row is valid.
Result<MemoriesFile> read_memories_csv(const std::filesystem::path& file) {
  const auto text = read_text_file(file);
  if (!text) return fail(text.error());
  const auto data = data_records(*text, kMemoryFields, kNotMemories, kMemoriesHeader);
  if (!data) return fail(data.error());
  MemoriesFile memories;
  memories.ignored_lines = data->bad;
  for (const std::string_view record : data->records) {
    if (auto memory = memory_from(csv_split_line(record))) {
      memories.rows.push_back(std::move(*memory));
    } else {
      ++memories.ignored_lines;
    }
  }
  if (memories.rows.empty())
    return no_row(kNotMemories, memories.ignored_lines,
                  "il faut au moins 4 champs et une fréquence en Hz de 30000 à 74800000");
  return memories;
}

Result<SettingsFile> read_settings_csv(const std::filesystem::path& file) {
  const auto text = read_text_file(file);
  if (!text) return fail(text.error());
  const auto data = data_records(*text, kSettingFields, kNotSettings, kSettingsHeader);
  if (!data) return fail(data.error());
  SettingsFile settings;
  settings.ignored_lines = data->bad;
  for (const std::string_view record : data->records) {
    auto fields = csv_split_line(record);
    // A key must be non-empty. The value is kept as raw text and not checked here, and duplicate
    // keys are all kept in file order.
    if (fields.size() < kSettingFields || fields[0].empty()) {
      ++settings.ignored_lines;
      continue;
    }
    settings.rows.emplace_back(std::move(fields[0]), std::move(fields[1]));
  }
  if (settings.rows.empty())
    return no_row(kNotSettings, settings.ignored_lines, "il faut une clé et une valeur");
  return settings;
}

Result<ScheduleFile> read_schedule_csv(const std::filesystem::path& file) {
  const auto text = read_text_file(file);
  if (!text) return fail(text.error());
  // A file starting with "kHz", after decoding and removal of the byte-order mark, is read as
  // EiBi's published list in kHz. Anything else must carry the backup header in Hz.
  if (std::string_view(*text).starts_with("kHz")) {
    ScheduleFile published = published_schedule(*text);
    if (published.rows.empty())
      return no_row(kNotSchedule, published.ignored_lines,
                    "il faut au moins 7 champs et une fréquence en kHz");
    return published;
  }
  const auto data = data_records(*text, kScheduleFields, kNotSchedule, kScheduleHeader);
  if (!data) return fail(data.error());
  ScheduleFile schedule;
  schedule.ignored_lines = data->bad;
  for (const std::string_view record : data->records) {
    if (auto row = schedule_row_from(csv_split_line(record))) {
      schedule.rows.push_back(std::move(*row));
    } else {
      ++schedule.ignored_lines;
    }
  }
  if (schedule.rows.empty())
    return no_row(kNotSchedule, schedule.ignored_lines,
                  "il faut au moins 5 champs et une fréquence en Hz de 30000 à 74800000");
  return schedule;
}

// The insert is prepared once and reset before each row.
Status replace_memories(const StationDatabase& database, std::span<const MemoryEntry> memories) {
  return replace_table(database, "DELETE FROM memories", [&](const Connection& connection) {
    auto insert = connection.prepare(kInsertMemorySql);
    if (!insert) return;
    for (const MemoryEntry& memory : memories) {
      insert->reset();
      const MemoryValues values{memory.category,        memory.name,    memory.frequency,
                                mode_text(memory.mode), memory.is_data, memory.filter,
                                memory.preamp};
      // A memory whose values fail to bind is left out, and the rest are still inserted.
      if (bind_memory_values(*insert, values)) (void)insert->run();
    }
  });
}

Status replace_schedule_rows(const StationDatabase& database, std::span<const EibiEntry> rows) {
  return replace_table(database, "DELETE FROM eibi", [&](const Connection& connection) {
    auto insert = connection.prepare(kInsertScheduleSql);
    if (!insert) return;
    for (const EibiEntry& row : rows) {
      insert->reset();
      // The frequency goes through to_sqlite_integer. The text columns follow the same order as
      // the backup header.
      const bool bound =
          insert->bind_int64(1, to_sqlite_integer(row.frequency)) &&
          insert->bind_text(2, row.station, false) && insert->bind_text(3, row.time, false) &&
          insert->bind_text(4, row.language, false) && insert->bind_text(5, row.target, false) &&
          insert->bind_text(6, row.days, false) && insert->bind_text(7, row.start, false) &&
          insert->bind_text(8, row.stop, false);
      if (bound) (void)insert->run();
    }
  });
}

// category and name are escaped, while numbers and the mode go in bare. is_data is written as "1"
// or "0", which memory_from reads back. write_file creates or truncates the target before writing.
Status export_memories_csv(const StationDatabase& database, const std::filesystem::path& file) {
  std::string content(kMemoriesHeader);
  content += '\n';
  for (const MemoryEntry& memory : database.load_memories()) {
    append_record(content, {csv_escape(memory.category), csv_escape(memory.name),
                            std::to_string(memory.frequency), mode_text(memory.mode),
                            memory.is_data ? "1" : "0", std::to_string(memory.filter),
                            std::to_string(memory.preamp)});
  }
  return write_file(file, content);
}

Status export_settings_csv(const StationDatabase& database, const std::filesystem::path& file) {
  const SettingsMap stored = database.load_settings();
  // The stored map is copied into a batch in the map's own order and written through the same
  // routine as any other batch.
  return write_settings_csv(file, SettingsBatch(stored.begin(), stored.end()));
}

Status write_settings_csv(const std::filesystem::path& file, const SettingsBatch& pairs) {
  std::string content(kSettingsHeader);
  content += '\n';
  for (const auto& [key, value] : pairs) {
    append_record(content, {csv_escape(key), csv_escape(value)});
  }
  return write_file(file, content);
}

Status export_eibi_csv(const StationDatabase& database, const std::filesystem::path& file) {
  auto connection = database.open_connection();
  if (!connection) return fail(connection.error());
  // Rows are read with the same column list and row reader the schedule code uses. Rows that
  // read_schedule_row refuses are left out of the file.
  auto rows = connection->prepare("SELECT " + std::string(kScheduleColumns) + " FROM eibi");
  if (!rows) return fail(rows.error());
  std::string content(kScheduleHeader);
  content += '\n';
  while (rows->step() == StepResult::Row) {
    const auto entry = read_schedule_row(*rows);
    if (!entry) continue;
    // The frequency is written in Hz, which matches the backup header that read_schedule_csv
    // expects on import.
    append_record(content,
                  {std::to_string(entry->frequency), csv_escape(entry->station),
                   csv_escape(entry->time), csv_escape(entry->language), csv_escape(entry->target),
                   csv_escape(entry->days), csv_escape(entry->start), csv_escape(entry->stop)});
  }
  return write_file(file, content);
}

Status import_memories_csv(const StationDatabase& database, const std::filesystem::path& file) {
  // The whole file is read and checked before the table is touched, so a refused file changes
  // nothing.
  const auto memories = read_memories_csv(file);
  if (!memories) return fail(memories.error());
  return replace_memories(database, memories->rows);
}

Status import_settings_csv(const StationDatabase& database, const std::filesystem::path& file) {
  const auto settings = read_settings_csv(file);
  if (!settings) return fail(settings.error());
  // The pairs go to save_settings instead of through replace_table.
  return database.save_settings(settings->rows);
}

Status import_eibi_csv(const StationDatabase& database, const std::filesystem::path& file) {
  const auto schedule = read_schedule_csv(file);
  if (!schedule) return fail(schedule.error());
  return replace_schedule_rows(database, schedule->rows);
}

}  // namespace veltrona::database
