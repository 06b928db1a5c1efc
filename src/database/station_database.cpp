// Opening memories.db, its schema, the column migration and the seeding of an empty memory table.
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

#include "veltrona/database/memory_rows.hpp"
#include "veltrona/database/seed_memories.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

namespace {
constexpr std::array<std::string_view, 6> kSchema = {
    "CREATE TABLE IF NOT EXISTS memories (id INTEGER PRIMARY KEY AUTOINCREMENT, category TEXT "
    "NOT NULL, name TEXT NOT NULL, frequency INTEGER NOT NULL, mode TEXT NOT NULL);",
    "CREATE TABLE IF NOT EXISTS eibi (id INTEGER PRIMARY KEY AUTOINCREMENT, frequency INTEGER "
    "NOT NULL, station TEXT NOT NULL, time TEXT NOT NULL, language TEXT NOT NULL, target TEXT "
    "NOT NULL);",
    "CREATE INDEX IF NOT EXISTS idx_eibi_freq ON eibi(frequency);",
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);",
    // Where each band button returns: the last frequency, mode, data flag and filter used there.
    "CREATE TABLE IF NOT EXISTS band_stack (band TEXT PRIMARY KEY, frequency INTEGER NOT NULL, "
    "mode TEXT NOT NULL, is_data INTEGER NOT NULL DEFAULT 0, filter INTEGER NOT NULL DEFAULT 1);",
    // The CW window's messages, one row per slot 1..8; an older file gains the table empty.
    "CREATE TABLE IF NOT EXISTS cw_messages (slot INTEGER PRIMARY KEY, text TEXT NOT NULL);",
};

struct AddedColumn {
  std::string_view table;
  std::string_view name;
  std::string_view alter;
};
constexpr std::array<AddedColumn, 6> kAddedColumns = {{
    {"memories", "is_data", "ALTER TABLE memories ADD COLUMN is_data INTEGER DEFAULT 0;"},
    {"memories", "filter", "ALTER TABLE memories ADD COLUMN filter INTEGER DEFAULT 1;"},
    {"memories", "preamp", "ALTER TABLE memories ADD COLUMN preamp INTEGER DEFAULT 0;"},
    // The schedule's days and dates, which the on-air mark honours.
    {"eibi", "days", "ALTER TABLE eibi ADD COLUMN days TEXT NOT NULL DEFAULT '';"},
    {"eibi", "start_date", "ALTER TABLE eibi ADD COLUMN start_date TEXT NOT NULL DEFAULT '';"},
    {"eibi", "stop_date", "ALTER TABLE eibi ADD COLUMN stop_date TEXT NOT NULL DEFAULT '';"},
}};

// SQLite's column names ignore ASCII case: a column spelt "IS_DATA" is the column is_data, and
// adding it again would fail.
bool same_column_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

bool column_exists(const Connection& connection, std::string_view table, std::string_view column) {
  auto statement = connection.prepare("PRAGMA table_info(" + std::string(table) + ")");
  if (!statement) return false;
  while (statement->step() == StepResult::Row) {
    const auto name = statement->text_view(1);
    if (name && same_column_name(*name, column)) return true;
  }
  return false;
}

// The schema and the column migration as one transaction: all of it, or on the first failure
// nothing (the file is left as it was). A deferred transaction takes the write lock only when
// something is to be written, so a database already up to date is only read.
Status apply_schema(const Connection& connection, const std::filesystem::path& file) {
  auto failed = [&](const std::string& why) {
    connection.rollback_if_open();
    const std::u8string name = file.u8string();
    return fail("impossible de mettre à niveau " + std::string(name.begin(), name.end()) + " (" +
                why + ")");
  };
  if (Status begun = connection.execute("BEGIN DEFERRED"); !begun) return failed(begun.error());
  for (std::string_view statement : kSchema) {
    if (Status done = connection.execute(statement); !done) return failed(done.error());
  }
  for (const AddedColumn& column : kAddedColumns) {
    if (column_exists(connection, column.table, column.name)) continue;
    if (Status added = connection.execute(column.alter); !added) return failed(added.error());
  }
  if (Status committed = connection.execute("COMMIT"); !committed) return failed(committed.error());
  return {};
}

// Nothing when the count cannot be prepared; a failed read counts as 0.
std::optional<std::int64_t> count_memories(const Connection& connection) {
  auto count = connection.prepare("SELECT COUNT(*) FROM memories");
  if (!count) return std::nullopt;
  if (count->step() != StepResult::Row) return 0;
  return count->integer(0).value_or(0);
}

void seed_memory_table(const Connection& connection) {
  auto insert = connection.prepare(kInsertMemorySql);
  if (!insert) return;
  for (const MemoryEntry& seed : seed_memories()) {
    insert->reset();
    if (!bind_memory_values(*insert,
                            {seed.category, seed.name, seed.frequency, mode_text(seed.mode),
                             seed.is_data ? 1 : 0, seed.filter, seed.preamp}))
      continue;
    (void)insert->run();
  }
}

// A file: URI naming the path, for the read-only parameters. Every byte outside the unreserved
// set is escaped, so '?', '#' and '%' in a folder name keep their meaning as letters.
std::string file_uri(const std::filesystem::path& file, std::string_view parameter) {
  const std::u8string utf8 = file.generic_u8string();
  std::string uri = "file:";
  if (file.has_root_name()) uri += '/';  // file:/C:/...
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char8_t c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 && byte < 0x80) {
      uri += static_cast<char>(byte);
    } else if (byte == '/' || byte == '.' || byte == '-' || byte == '_' || byte == '~' ||
               byte == ':') {
      uri += static_cast<char>(byte);
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 0x0F];
    }
  }
  uri += '?';
  uri += parameter;
  return uri;
}
}  // namespace

Result<Connection> StationDatabase::open_connection() const {
  // SQLite takes UTF-8 file names on every system (string() would be the ANSI code page on
  // Windows).
  const std::u8string utf8 = file_.u8string();
  std::string name(utf8.begin(), utf8.end());
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  if (access_ != StoreAccess::ReadWrite) {
    name = file_uri(file_, access_ == StoreAccess::ReadOnly ? "mode=ro" : "immutable=1");
    flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
  }
  sqlite3* raw = nullptr;
  const int code = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
  Connection connection(raw);
  if (code != SQLITE_OK) {
    std::string message = raw ? connection.error_text() : sqlite3_errstr(code);
    return fail(std::move(message));
  }
  const auto timeout = busy_timeout_.count();
  sqlite3_busy_timeout(connection.get(), static_cast<int>(std::clamp<decltype(timeout)>(
                                             timeout, 0, std::numeric_limits<int>::max())));
  if (access_ == StoreAccess::ReadWrite) {
    if (auto wal = connection.prepare("PRAGMA journal_mode = WAL;")) (void)wal->step();
  }
  return connection;
}

Status StationDatabase::prepare_schema() const {
  auto connection = open_connection();
  if (!connection) return fail(connection.error());
  return apply_schema(*connection, file_);
}

std::vector<MemoryEntry> StationDatabase::prepare_database() const {
  // A file the program may not write is read as it is: no schema, migration or seed.
  if (!writable()) return load_memories();
  auto connection = open_connection();
  if (!connection) return {};
  // Nothing is seeded into a table the program could not bring up to date.
  if (!apply_schema(*connection, file_)) return load_memories();
  const auto rows = count_memories(*connection);
  if (!rows) return {};
  if (*rows == 0) seed_memory_table(*connection);
  return load_memories();
}

}  // namespace veltrona::database
