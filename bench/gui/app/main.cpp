// Prepares the working directories the application benchmarks measure (the A26 schedule
// imported once, up front), then runs the benchmarks over them.
#include <benchmark/benchmark.h>

#include <iostream>
#include <optional>
#include <string>

#include "app_benchmarks.hpp"
#include "support/app_session.hpp"
#include "veltrona/files.hpp"

int main(int argc, char** argv) {
  using namespace veltrona::bench;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // The schedule file is read once, and its bytes fill both working directories below.
  const auto fixture = eibi_fixture("sked-a26.csv");
  auto schedule = veltrona::read_file(fixture);
  if (!schedule) {
    std::cerr << "the A26 schedule: " << schedule.error() << "\n";
    return 1;
  }

  TempDir fresh, tuned;
  // One directory keeps the default settings (std::nullopt); the other is tuned to
  // kBusiestScheduleFrequency, so the start-up benchmarks can compare the two.
  auto fresh_ready = prepare_working_directory(fresh.path(), *schedule, std::nullopt);
  auto tuned_ready = prepare_working_directory(tuned.path(), *schedule, kBusiestScheduleFrequency);
  // Either preparation failing ends the run before any benchmark is registered.
  for (const auto* ready : {&fresh_ready, &tuned_ready}) {
    if (!*ready) {
      std::cerr << "preparing the working directory: " << ready->error() << "\n";
      return 1;
    }
  }
  // Reported beside the results so that a run over an empty import shows plainly.
  benchmark::AddCustomContext("eibi_entries_imported", std::to_string(*fresh_ready));

  // The registered benchmarks keep only the paths, so both TempDirs must outlive
  // RunSpecifiedBenchmarks.
  register_startup_benchmarks(fresh.path(), tuned.path());
  register_link_news_benchmarks(tuned.path());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
