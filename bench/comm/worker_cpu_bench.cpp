// The link worker's CPU use while it polls an idle simulated radio: the worker runs on a
// thread of its own here so that its CPU clock can be read apart from the simulator's.
#include <benchmark/benchmark.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "veltrona/channel.hpp"
#include "veltrona/comm/link_worker.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace {

using namespace veltrona;
using namespace veltrona::comm;

// Converts a POSIX clock reading to seconds; for example, tv_sec 2 and tv_nsec 500 000 000 give
// 2.5.
double seconds_of(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void idle_polling(benchmark::State& state) {
  auto radio = sim::SimulatedRadio::start();
  if (!radio) {
    state.SkipWithError(radio.error().c_str());
    return;
  }
  auto port = SerialPort::open((*radio)->port_path(), 115200);
  if (!port) {
    state.SkipWithError(port.error().c_str());
    return;
  }
  auto [command_sender, command_receiver] = make_channel<RadioCommand>();
  auto [event_sender, event_receiver] = make_channel<LinkEvent>();
  // This flag is shared with the worker. It is set at the end, just before the worker is joined.
  auto stop_flag = std::make_shared<std::atomic<bool>>(false);
  LinkWorkerContext context{std::move(event_sender), std::move(command_receiver), RepaintHandle{},
                            stop_flag, std::move(port).value()};
  std::thread worker(run_link_worker, std::move(context));
  clockid_t worker_clock{};
  // The clock counts only the worker thread's CPU time, which lets its share be separated from the
  // rest of the process.
  pthread_getcpuclockid(worker.native_handle(), &worker_clock);

  // Drains the events as the interface would, so that nothing piles up.
  std::atomic<bool> draining = true;
  std::thread interface([&] {
    while (draining) {
      while (event_receiver.try_receive()) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the start-up

  const double window = static_cast<double>(state.range(0));
  double worker_share = 0, process_share = 0;
  for (auto _ : state) {
    const double worker_before = seconds_of(worker_clock);
    const double process_before = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    const auto wall_before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(state.range(0)));
    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_before;
    // Share is CPU seconds over wall seconds: 0.02 s of worker CPU in 4.0 s gives 0.005, reported
    // as 0.5 %. The process figure also counts every other thread of this process, such as the
    // draining thread.
    worker_share = (seconds_of(worker_clock) - worker_before) / wall.count();
    process_share = (seconds_of(CLOCK_PROCESS_CPUTIME_ID) - process_before) / wall.count();
    // With manual time, the reported time is the measured wall time of the window.
    state.SetIterationTime(wall.count());
  }
  // The worker is stopped and joined before draining stops, so events it sends until it exits are
  // still drained.
  stop_flag->store(true);
  worker.join();
  draining = false;
  interface.join();

  state.counters["worker_cpu_percent"] = worker_share * 100.0;
  state.counters["process_cpu_percent"] = process_share * 100.0;
  state.counters["window_s"] = window;
}
BENCHMARK(idle_polling)->Arg(4)->ArgName("seconds")->Iterations(1)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
