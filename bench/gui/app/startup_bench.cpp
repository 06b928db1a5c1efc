// The whole start-up of the application record (ports, memories.db, settings, both station
// lookups over the imported schedule, scope sizing, history load, info.txt). Goal: under 100 ms.
#include <benchmark/benchmark.h>

#include <optional>

#include "app_benchmarks.hpp"
#include "support/app_session.hpp"

namespace veltrona::bench {
namespace {

void measure_startup(benchmark::State& state, const std::filesystem::path& directory) {
  const app::AppEnvironment environment = environment_in(directory);
  std::size_t station_results = 0, nearby_stations = 0, history_rows = 0;
  for (auto _ : state) {
    std::optional<app::ControllerApp> record;
    record.emplace(environment);
    benchmark::DoNotOptimize(&*record);

    state.PauseTiming();  // the release of the record is not start-up
    station_results = record->station_results.size();
    nearby_stations = record->nearby_stations.size();
    history_rows = record->scope.history.size();
    record.reset();
    state.ResumeTiming();
  }
  // Shown beside the figures so that a run over an empty table cannot pass for a real one.
  state.counters["station_results"] = static_cast<double>(station_results);
  state.counters["nearby_stations"] = static_cast<double>(nearby_stations);
  state.counters["history_rows"] = static_cast<double>(history_rows);
}

}  // namespace

void register_startup_benchmarks(const std::filesystem::path& fresh,
                                 const std::filesystem::path& tuned) {
  benchmark::RegisterBenchmark("BM_StartupDefaultSettings", [fresh](benchmark::State& state) {
    measure_startup(state, fresh);
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_StartupTunedToBusiestFrequency", [tuned](
                                                                        benchmark::State& state) {
    measure_startup(state, tuned);
  })->Unit(benchmark::kMillisecond);
}

}  // namespace veltrona::bench
