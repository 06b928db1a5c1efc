// Temporary directories that fail the test when missing, fixture reads and raw SQL for the
// database tests.
#include "test_support.hpp"

#include "veltrona/database/eibi_schedule.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <utility>

#include "veltrona/files.hpp"

namespace veltrona::database::testing {

TempDir::TempDir() {
  // An empty path means the base class could not create the directory; the failure is recorded but
  // the test goes on.
  if (path().empty()) ADD_FAILURE() << "mkdtemp failed";
}

std::string read_bytes(const std::filesystem::path& file) {
  auto bytes = read_file(file);
  EXPECT_TRUE(bytes.ok()) << "cannot read " << file;
  // After a failed read the test is marked failed and an empty string is returned so the caller
  // can carry on.
  return bytes ? std::move(*bytes) : std::string();
}

Connection open_plain(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  // Opens read-write and creates the file if it is absent, without StationDatabase's own setup
  // such as the WAL switch.
  const int code = sqlite3_open_v2(file.string().c_str(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // The handle is wrapped even when opening failed, so error_text can report the reason.
  Connection connection(raw);
  EXPECT_EQ(code, SQLITE_OK) << connection.error_text();
  return connection;
}

void exec(const Connection& connection, std::string_view sql) {
  char* message = nullptr;
  // sqlite3_exec runs the statements in turn and stops at the first error; SQLite allocates the
  // message, and sqlite3_free also accepts a null one.
  const int code =
      sqlite3_exec(connection.get(), std::string(sql).c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(code, SQLITE_OK) << sql << ": " << (message ? message : "");
  sqlite3_free(message);
}

// Returns -1 when the database cannot be opened, the query cannot be prepared or no row comes
// back; the table name is pasted into the SQL.
std::int64_t count_rows(const StationDatabase& database, std::string_view table) {
  auto connection = database.open_connection();
  if (!connection) return -1;
  auto count = connection->prepare("SELECT COUNT(*) FROM " + std::string(table));
  if (!count || count->step() != StepResult::Row) return -1;
  return count->integer(0).value_or(-1);
}

std::vector<EibiEntry> all_schedule_rows(const StationDatabase& database) {
  std::vector<EibiEntry> rows;
  auto connection = database.open_connection();
  if (!connection) return rows;
  auto select = connection->prepare(
      "SELECT frequency, station, time, language, target FROM eibi ORDER BY id");
  if (!select) return rows;
  while (select->step() == StepResult::Row) {
    // A NULL frequency becomes -1 cast to uint64_t, the largest value, and NULL texts become "?",
    // so any gaps stand out in the comparisons.
    rows.push_back(EibiEntry{static_cast<std::uint64_t>(select->integer(0).value_or(-1)),
                             select->text(1).value_or("?"), select->text(2).value_or("?"),
                             select->text(3).value_or("?"), select->text(4).value_or("?")});
  }
  return rows;
}

std::string journal_mode(const StationDatabase& database) {
  // open_plain is used so that reading the journal mode cannot change it.
  auto connection = open_plain(database.file());
  auto mode = connection.prepare("PRAGMA journal_mode");
  if (!mode || mode->step() != StepResult::Row) return "?";
  return mode->text(0).value_or("?");
}

std::string plausible_schedule(std::string_view lines) {
  std::string text = "kHz;Time(UTC);Days;ITU;Station;Lng;Target\n";
  text += lines;
  // kPlausibleScheduleLines filler lines at 25000 kHz follow the caller's lines; without_filler
  // removes them again by their "Filler " station prefix.
  for (std::size_t i = 1; i <= kPlausibleScheduleLines; ++i)
    text += "25000;0000-2400;;;Filler " + std::to_string(i) + ";E;Eu\n";
  return text;
}

std::vector<EibiEntry> without_filler(std::vector<EibiEntry> rows) {
  std::erase_if(rows, [](const EibiEntry& row) { return row.station.starts_with("Filler "); });
  return rows;
}

}  // namespace veltrona::database::testing
