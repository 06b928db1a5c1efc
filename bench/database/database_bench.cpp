// The import of the real A26 schedule, timed beside Debian's sqlite3 command-line tool loading
// the same rows into the same schema, and the per-call cost of the station finder's lookups
// (connection opening included) with that schedule loaded, and a frequency change's two lookups
// over the one connection the record keeps open.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "support/eibi_fixture.hpp"
#include "support/temp_dir.hpp"
#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/database/schedule_lookups.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/files.hpp"
#include "veltrona/text_encoding.hpp"

namespace veltrona::database {
namespace {

using veltrona::testing::eibi_fixture;
using veltrona::testing::TempDir;

// Empty when the file cannot be read, which the import benchmark reports as a failed import.
std::string read_bytes(const std::filesystem::path& file) {
  auto bytes = read_file(file);
  return bytes ? std::move(*bytes) : std::string();
}

std::string sql_text(std::string_view text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') quoted += '\'';
    quoted += c;
  }
  quoted += '\'';
  return quoted;
}

// The same replacement the import performs, as one SQL script for the sqlite3 tool.
std::string import_script(std::string_view schedule) {
  std::string script = "PRAGMA journal_mode = WAL;\nBEGIN DEFERRED;\nDELETE FROM eibi;\n";
  for_each_line(schedule, [&](std::string_view line) {
    const auto entry = parse_schedule_line(line);
    if (!entry) return;
    script += "INSERT INTO eibi (frequency, station, time, language, target) VALUES (" +
              std::to_string(entry->frequency) + ", " + sql_text(entry->station) + ", " +
              sql_text(entry->time) + ", " + sql_text(entry->language) + ", " +
              sql_text(entry->target) + ");\n";
  });
  script += "COMMIT;\n";
  return script;
}

void BM_ImportA26(benchmark::State& state) {
  TempDir dir;
  const StationDatabase database(dir.path() / "memories.db");
  (void)database.prepare_database();
  const std::string body = read_bytes(eibi_fixture("sked-a26.csv"));
  for (auto _ : state) {
    const auto imported = import_schedule(database, decode_external_text(body));
    if (!imported || *imported != 9391) state.SkipWithError("import failed");
  }
}
BENCHMARK(BM_ImportA26)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sqlite3ToolImportA26(benchmark::State& state) {
  TempDir dir;
  const StationDatabase database(dir.path() / "memories.db");
  (void)database.prepare_database();  // the same schema, in the same write-ahead-log mode
  const auto script_file = dir.path() / "import.sql";
  std::ofstream(script_file, std::ios::binary)
      << import_script(decode_external_text(read_bytes(eibi_fixture("sked-a26.csv"))));
  const std::string command =
      "sqlite3 '" + database.file().string() + "' < '" + script_file.string() + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 failed");
  }
}
BENCHMARK(BM_Sqlite3ToolImportA26)->Unit(benchmark::kMillisecond)->UseRealTime();

class LoadedSchedule : public benchmark::Fixture {
 public:
  void SetUp(benchmark::State&) override {
    database = StationDatabase(dir.path() / "memories.db");
    (void)database.prepare_database();
    (void)import_schedule(database, decode_external_text(read_bytes(eibi_fixture("sked-a26.csv"))));
  }
  TempDir dir;
  StationDatabase database;
};

BENCHMARK_DEFINE_F(LoadedSchedule, SearchEmptyTextWindow)(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(database.search_stations("", 7100000));
}
BENCHMARK_DEFINE_F(LoadedSchedule, SearchKilohertz)(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(database.search_stations("9410", 7100000));
}
BENCHMARK_DEFINE_F(LoadedSchedule, SearchName)(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(database.search_stations("bbc", 7100000));
}
BENCHMARK_DEFINE_F(LoadedSchedule, ProbableStations)(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(database.probable_stations(9410000));
}
// A frequency change as the record makes it: both lookups over the connection it keeps open,
// alternating between two frequencies so that neither answer can be reused. Wall time.
BENCHMARK_DEFINE_F(LoadedSchedule, FrequencyChangeKeptConnection)(benchmark::State& state) {
  ScheduleLookups lookups(database);
  std::size_t rows = 0;
  std::uint64_t frequency = 7'906'000;
  for (auto _ : state) {
    frequency = frequency == 7'906'000 ? 9'410'000 : 7'906'000;
    const auto results = lookups.search_stations("", frequency);
    const auto nearby = lookups.probable_stations(frequency);
    rows = results.size() + nearby.size();
    benchmark::DoNotOptimize(rows);
  }
  if (!lookups.holds_connection()) state.SkipWithError("the connection was not kept");
  state.counters["rows_last_change"] = static_cast<double>(rows);
}
BENCHMARK_REGISTER_F(LoadedSchedule, FrequencyChangeKeptConnection)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_REGISTER_F(LoadedSchedule, SearchEmptyTextWindow)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(LoadedSchedule, SearchKilohertz)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(LoadedSchedule, SearchName)->Unit(benchmark::kMicrosecond);
BENCHMARK_REGISTER_F(LoadedSchedule, ProbableStations)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltrona::database

BENCHMARK_MAIN();
