// One frame's intake of link news on the scope path: a 475-point sweep pending, pushed into the
// full waterfall history and recoloured; then the same with a frequency report, which also
// refreshes both station lists over the imported schedule. Only take_link_news is timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app_benchmarks.hpp"
#include "support/app_session.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/channel.hpp"
#include "veltrona/scope/scope_state.hpp"

namespace veltrona::bench {
namespace {

constexpr std::size_t kDistinctSweeps = 16;

void measure_frame(benchmark::State& state, const std::filesystem::path& directory,
                   bool with_frequency_report) {
  app::ControllerApp record(environment_in(directory));
  auto [events, receiver] = make_channel<comm::LinkEvent>();
  record.link.event_receiver = std::move(receiver);
  // Past the hold-off of the start-up, so that the frequency report is applied.
  const app::Clock::time_point now = record.last_user_action + std::chrono::seconds(1);

  std::vector<std::vector<std::uint8_t>> sweeps;
  for (std::uint32_t seed = 0; seed < kDistinctSweeps; ++seed)
    sweeps.push_back(varied_sweep(scope::kDefaultWaterfallWidth, 1000 + seed));

  std::size_t next = 0;
  for (auto _ : state) {
    (void)events.send(comm::event::Scope{sweeps[next % kDistinctSweeps]});
    if (with_frequency_report)
      (void)events.send(comm::event::Frequency{kBusiestScheduleFrequency + (next % 2) * 10});
    ++next;

    const auto start = std::chrono::steady_clock::now();
    const bool news = app::take_link_news(record, now);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(news);
    benchmark::DoNotOptimize(record.scope.pixels.data());
    state.SetIterationTime(std::chrono::duration<double>(elapsed).count());
  }
  state.counters["history_rows"] = static_cast<double>(record.scope.history.size());
  state.counters["nearby_stations"] = static_cast<double>(record.nearby_stations.size());
}

}  // namespace

void register_link_news_benchmarks(const std::filesystem::path& tuned) {
  benchmark::RegisterBenchmark(
      "BM_FrameWithScopeSweep",
      [tuned](benchmark::State& state) { measure_frame(state, tuned, false); })
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark(
      "BM_FrameWithScopeSweepAndFrequencyReport",
      [tuned](benchmark::State& state) { measure_frame(state, tuned, true); })
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace veltrona::bench
