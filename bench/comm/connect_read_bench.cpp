// How long a connection takes to show the radio's own state, and how long one round of the slow
// polls lasts with both VFOs read: a link on a real simulated IC-7300 at 115200 bauds, timed by
// the radio's own log of what it received. Counters (milliseconds): `shown`, from the link's
// start to the last reading of the first pass delivered to the interface; `first_pass`, the
// radio's time from the first to the last slow poll of that pass; `slow_pass`, a later round of
// the 34 slow polls. The simulator's log is written to connect_read.log in the working folder.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "veltrona/channel.hpp"
#include "veltrona/comm/link_control.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace {

using namespace veltrona;
using namespace veltrona::comm;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSlowPolls = 34;

// The meter and transmit-state polls come all the time; everything else is a slow poll.
bool is_slow_poll(const sim::ReceivedFrame& f) {
  const Bytes& b = f.bytes;
  if (b.size() == 7 && b[4] == 0x15) return false;
  if (b.size() == 7 && b[4] == 0x1C && b[5] == 0x00) return false;
  return true;
}

double ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BM_ConnectThenRead(benchmark::State& state) {
  double shown = 0, first_pass = 0, slow_pass = 0;
  for (auto _ : state) {
    sim::SimulatorOptions options;
    options.log_path = "connect_read.log";
    auto started = sim::SimulatedRadio::start(options);
    if (!started) {
      state.SkipWithError("simulated radio");
      return;
    }
    auto& radio = **started;
    LinkHandle link;
    const auto start = Clock::now();
    if (!start_link(link, radio.port_path(), 115200, connect_commands(RadioSnapshot{}, false),
                    {})) {
      state.SkipWithError("link");
      return;
    }
    // Every kind of reading the first pass brings, once each: 34 slow polls answered.
    std::size_t readings = 0;
    auto last_reading = start;
    while (readings < kSlowPolls && Clock::now() - start < std::chrono::seconds(5)) {
      auto event = link.event_receiver->receive_for(std::chrono::milliseconds(50));
      if (!event || std::holds_alternative<event::Meter>(*event) ||
          std::holds_alternative<event::Transmitting>(*event))
        continue;
      ++readings;
      last_reading = Clock::now();
    }
    shown = ms(last_reading - start);
    std::this_thread::sleep_for(std::chrono::milliseconds(4000));
    stop_link(link);
    std::vector<sim::ReceivedFrame> slow;
    for (const auto& f : radio.received_frames())
      if (is_slow_poll(f)) slow.push_back(f);
    if (slow.size() >= 2 * kSlowPolls + 1) {
      first_pass = ms(slow[kSlowPolls - 1].time - slow[0].time);
      slow_pass = ms(slow[2 * kSlowPolls].time - slow[kSlowPolls].time);
    }
  }
  state.counters["shown"] = shown;
  state.counters["first_pass"] = first_pass;
  state.counters["slow_pass"] = slow_pass;
}
BENCHMARK(BM_ConnectThenRead)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
