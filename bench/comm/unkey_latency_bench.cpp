// How long an unkey takes to reach the radio while the worker is busy, and what a long drag
// leaves behind it: the worker runs on a real simulated IC-7300 and the radio's own receive
// times are read back. Counters: median and worst of 50 unkeys (milliseconds) with 1 000
// commands queued and during a continuous drag; commands written after a 10 s drag ends.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "veltrona/channel.hpp"
#include "veltrona/comm/link_worker.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace {

using namespace veltrona;
using namespace veltrona::comm;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

const Bytes kKey{0xFE, 0xFE, 0x94, 0xE0, 0x1C, 0x00, 0x01, 0xFD};
const Bytes kUnkey{0xFE, 0xFE, 0x94, 0xE0, 0x1C, 0x00, 0x00, 0xFD};

// A worker on its own thread over a fresh simulated radio.
struct Bench {
  std::unique_ptr<sim::SimulatedRadio> radio;
  std::optional<Sender<RadioCommand>> commands;
  std::optional<Receiver<LinkEvent>> events;
  StopFlag stop = std::make_shared<std::atomic<bool>>(false);
  std::thread worker, interface;
  std::atomic<bool> draining{true};

  bool start() {
    auto started = sim::SimulatedRadio::start();
    if (!started) return false;
    radio = std::move(*started);
    auto port = SerialPort::open(radio->port_path(), 115200);
    if (!port) return false;
    auto [command_sender, command_receiver] = make_channel<RadioCommand>();
    auto [event_sender, event_receiver] = make_channel<LinkEvent>();
    commands.emplace(std::move(command_sender));
    events.emplace(std::move(event_receiver));
    worker = std::thread(run_link_worker,
                         LinkWorkerContext{std::move(event_sender), std::move(command_receiver),
                                           RepaintHandle{}, stop, std::move(port).value()});
    interface = std::thread([this] {
      while (draining) {
        while (events->try_receive()) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
      }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
  }
  ~Bench() {
    stop->store(true);
    if (worker.joinable()) worker.join();
    draining = false;
    if (interface.joinable()) interface.join();
  }
  // The radio's receive time of the first `frame` after `since`.
  std::optional<Clock::time_point> received(const Bytes& frame, Clock::time_point since) {
    std::optional<Clock::time_point> at;
    radio->wait_for_log(
        [&](const std::vector<sim::ReceivedFrame>& log) {
          for (const auto& f : log)
            if (f.time >= since && f.bytes == frame) return (at = f.time).has_value();
          return false;
        },
        std::chrono::seconds(5));
    return at;
  }
};

void report(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.empty() ? 0 : ms.back();
  state.counters["tries"] = static_cast<double>(ms.size());
}

// Keyed, 1 000 level, knob and frequency commands queued, then the unkey.
void unkey_behind_a_full_queue(benchmark::State& state) {
  Bench b;
  if (!b.start()) return state.SkipWithError("no simulated radio");
  std::vector<double> latencies;
  for (auto _ : state) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      b.commands->send(command::SetPtt{true});
      if (!b.received(kKey, Clock::now() - std::chrono::seconds(1))) break;
      b.radio->clear_log();
      for (int i = 0; i < 1000; ++i) {
        if (i % 3 == 0) b.commands->send(command::SetAfGain{static_cast<std::uint8_t>(i)});
        if (i % 3 == 1) b.commands->send(command::SetFrequency{7'000'000u + i * 10u});
        if (i % 3 == 2) b.commands->send(command::SetMicGain{static_cast<std::uint8_t>(i)});
      }
      const auto asked = Clock::now();
      b.commands->send(command::SetPtt{false});
      if (auto at = b.received(kUnkey, asked))
        latencies.push_back(std::chrono::duration<double, std::milli>(*at - asked).count());
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      b.radio->clear_log();
    }
    state.SetIterationTime(1);
  }
  report(state, latencies);
}
BENCHMARK(unkey_behind_a_full_queue)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keyed while a level bar is dragged at 200 frames a second; the unkey comes mid-drag.
void unkey_during_a_drag(benchmark::State& state) {
  Bench b;
  if (!b.start()) return state.SkipWithError("no simulated radio");
  std::atomic<bool> dragging = true;
  std::thread drag([&] {
    for (int frame = 0; dragging; ++frame) {
      b.commands->send(command::SetMicGain{static_cast<std::uint8_t>(frame)});
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::vector<double> latencies;
  for (auto _ : state) {
    for (int attempt = 0; attempt < 50; ++attempt) {
      b.commands->send(command::SetPtt{true});
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      const auto asked = Clock::now();
      b.commands->send(command::SetPtt{false});
      if (auto at = b.received(kUnkey, asked))
        latencies.push_back(std::chrono::duration<double, std::milli>(*at - asked).count());
      b.radio->clear_log();
    }
    state.SetIterationTime(1);
  }
  dragging = false;
  drag.join();
  report(state, latencies);
}
BENCHMARK(unkey_during_a_drag)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 10 s drag of one control at 200 frames a second (0: AF gain bar, 1: microphone gain bar,
// 2: the knob, which tunes): what is written after the last frame of the drag.
void left_behind_a_drag(benchmark::State& state) {
  Bench b;
  if (!b.start()) return state.SkipWithError("no simulated radio");
  std::size_t left = 0;
  for (auto _ : state) {
    const auto end = Clock::now() + std::chrono::seconds(10);
    for (int frame = 0; Clock::now() < end; ++frame) {
      const auto value = static_cast<std::uint8_t>(frame);
      if (state.range(0) == 0) b.commands->send(command::SetAfGain{value});
      if (state.range(0) == 1) b.commands->send(command::SetMicGain{value});
      if (state.range(0) == 2)
        b.commands->send(command::SetFrequency{7'000'000u + static_cast<unsigned>(frame) * 10u});
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto released = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const auto& f : b.radio->received_frames()) {
      const bool command = f.bytes.size() > 7 && (f.bytes[4] == 0x14 || f.bytes[4] == 0x05);
      if (f.time > released && command) ++left;
    }
    state.SetIterationTime(10);
  }
  state.counters["written_after_release"] = static_cast<double>(left);
}
BENCHMARK(left_behind_a_drag)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("control")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
