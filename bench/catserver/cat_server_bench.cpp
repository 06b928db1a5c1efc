// The CAT server over loopback. Round trips of "f" (answered by the serving thread from the
// published state) and "F" (handed to a GUI stand-in that applies and answers at once, as the
// frame cycle does when its frame comes): median and 99th percentile of 1000 requests. Then the
// serving thread's own processor time while two clients poll "f" every 100 ms for 10 s, and
// the round trips of 32 clients polling "f" and "F" at 10 Hz.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "catserver/loopback_client.hpp"
#include "veltrona/catserver/cat_server.hpp"

namespace {

using namespace std::chrono_literals;
using veltrona::catserver::CatRequest;
using veltrona::catserver::CatServer;
using veltrona::catserver::CatServerConfig;
using veltrona::catserver::CatSnapshot;
using veltrona::testing::LoopbackClient;

class StandInGui {
 public:
  explicit StandInGui(CatServer& server) : server_(server) {
    CatSnapshot state;
    state.frequency_a = 14'074'000;
    server_.publish(state);
    thread_ = std::thread([this] {
      CatSnapshot applied;
      while (!stop_) {
        // The 20 ms timeout lets the loop see stop_ between messages, so the destructor's join
        // waits at most about one timeout.
        auto message = server_.messages().receive_for(20ms);
        if (!message) continue;
        if (auto* request = std::get_if<CatRequest>(&*message)) {
          server_.publish(applied);
          server_.answer(request->ticket, 0);
        }
      }
    });
  }
  // Setting stop_ before the join is required: the thread only leaves its loop once it reads the
  // flag.
  ~StandInGui() {
    stop_ = true;
    thread_.join();
  }

 private:
  CatServer& server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Port 0 is passed in the config, and the clients read the real port back through port(). A failed
// start gives nullptr, and every benchmark skips on that.
std::unique_ptr<CatServer> start_server() {
  CatServerConfig config;
  config.port = 0;
  auto started = CatServer::start(config, {});
  return started.ok() ? std::move(*started) : nullptr;
}

// Times 1000 requests in a row over one connection; only the ask itself falls inside each timing.
// With set, the value alternates between 14 074 000 and 14 074 001 (i % 2), so consecutive sets
// differ. micros is cleared at each pass, so the counters describe the last pass.
void round_trips(benchmark::State& state, bool set) {
  auto server = start_server();
  if (!server) {
    state.SkipWithError("no server");
    return;
  }
  StandInGui gui(*server);
  LoopbackClient client(server->port());
  std::vector<double> micros;
  for (auto _ : state) {
    micros.clear();
    for (int i = 0; i < 1000; ++i) {
      const std::string request = set ? "F " + std::to_string(14'074'000 + i % 2) : "f";
      const auto start = std::chrono::steady_clock::now();
      const auto answer = client.ask(request);
      const auto end = std::chrono::steady_clock::now();
      // A missing answer skips the benchmark before any counters are written.
      if (!answer) {
        state.SkipWithError("no answer");
        return;
      }
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
  }
  std::sort(micros.begin(), micros.end());
  // With 1000 sorted samples, the median is index 500, p99 is index 990 and max is index 999.
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["max_us"] = micros.back();
}

void BM_RoundTripGetFrequency(benchmark::State& state) {
  round_trips(state, false);
}
void BM_RoundTripSetFrequency(benchmark::State& state) {
  round_trips(state, true);
}
// Iterations(1): each benchmark makes exactly one pass of 1000 requests.
BENCHMARK(BM_RoundTripGetFrequency)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundTripSetFrequency)->Iterations(1)->Unit(benchmark::kMillisecond);

// The serving thread's processor time so far, in nanoseconds (its scheduler statistics).
long long server_thread_cpu_ns() {
  // Walks this process's threads and keeps the one whose comm reads "cat-server". It returns -1 if
  // the directory cannot be opened or no thread matches. If several match, the last one read wins.
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return -1;
  long long found = -1;
  while (dirent* entry = readdir(tasks)) {
    const std::string dir = std::string("/proc/self/task/") + entry->d_name;
    std::ifstream comm(dir + "/comm");
    std::string name;
    if (!std::getline(comm, name) || name != "cat-server") continue;
    std::ifstream stats(dir + "/schedstat");
    // The first field of a task's schedstat is its time on the CPU in nanoseconds.
    stats >> found;
  }
  closedir(tasks);
  return found;
}

// Two pollers, each on its own connection, ask "f" and then sleep 100 ms, about 20 requests a
// second in all. For example, 5 ms of server CPU over 10 s of wall time gives 0.05 %.
void BM_ServerCpuTwoClientsPolling(benchmark::State& state) {
  auto server = start_server();
  if (!server) {
    state.SkipWithError("no server");
    return;
  }
  StandInGui gui(*server);
  double percent = 0.0;
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    auto poller = [&] {
      LoopbackClient client(server->port());
      while (!stop) {
        (void)client.ask("f");
        std::this_thread::sleep_for(100ms);
      }
    };
    const long long before = server_thread_cpu_ns();
    const auto start = std::chrono::steady_clock::now();
    std::thread first(poller), second(poller);
    std::this_thread::sleep_for(10s);
    stop = true;
    first.join();
    second.join();
    // Wall time is taken after both joins, so it includes each poller's last sleep of up to 100 ms
    // after stop.
    const double wall_ns =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    percent = 100.0 * static_cast<double>(server_thread_cpu_ns() - before) / wall_ns;
  }
  state.counters["server_thread_cpu_percent"] = percent;
}
BENCHMARK(BM_ServerCpuTwoClientsPolling)->Iterations(1)->Unit(benchmark::kSecond);

// A full house: 32 clients, each asking "f" and then "F" ten times a second for 10 s, as
// digital-mode programs poll. Median, 99th percentile and worst round trip of each.
void BM_ThirtyTwoPollersAtTenHertz(benchmark::State& state) {
  auto server = start_server();
  if (!server) {
    state.SkipWithError("no server");
    return;
  }
  StandInGui gui(*server);
  constexpr int kPollers = 32;
  // Poller p appends only to reads[p] and sets[p], so these vectors need no lock; only unanswered
  // is shared between pollers.
  std::vector<std::vector<double>> reads(kPollers), sets(kPollers);
  std::atomic<int> unanswered{0};
  for (auto _ : state) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> pollers;
    for (int p = 0; p < kPollers; ++p) {
      pollers.emplace_back([&, p] {
        LoopbackClient client(server->port());
        const auto timed = [&](const std::string& request, std::vector<double>& into) {
          const auto start = std::chrono::steady_clock::now();
          // A failed ask is still timed and recorded, and it is also counted in unanswered.
          if (!client.ask(request)) ++unanswered;
          into.push_back(
              std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                  .count());
        };
        // Sleeping until a fixed schedule keeps a 10 Hz cadence whatever the round trip costs. If
        // a round overruns 100 ms, next is already past and the following round starts at once.
        auto next = std::chrono::steady_clock::now();
        for (int i = 0; !stop; ++i) {
          timed("f", reads[p]);
          timed("F " + std::to_string(14'074'000 + i % 2), sets[p]);
          next += 100ms;
          std::this_thread::sleep_until(next);
        }
      });
    }
    std::this_thread::sleep_for(10s);
    stop = true;
    for (std::thread& poller : pollers)
      poller.join();
  }
  // Merges every client's samples before ranking them. A full run gives about 32 × 100 = 3200
  // samples per kind, and p99 is then index 3168. With no samples, no counters are written.
  const auto report = [&](const std::vector<std::vector<double>>& per_client, const char* name) {
    std::vector<double> all;
    for (const auto& one : per_client)
      all.insert(all.end(), one.begin(), one.end());
    std::sort(all.begin(), all.end());
    if (all.empty()) return;
    state.counters[std::string(name) + "_count"] = static_cast<double>(all.size());
    state.counters[std::string(name) + "_median_us"] = all[all.size() / 2];
    state.counters[std::string(name) + "_p99_us"] = all[all.size() * 99 / 100];
    state.counters[std::string(name) + "_max_us"] = all.back();
  };
  report(reads, "f");
  report(sets, "F");
  state.counters["unanswered"] = unanswered.load();
}
BENCHMARK(BM_ThirtyTwoPollersAtTenHertz)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
