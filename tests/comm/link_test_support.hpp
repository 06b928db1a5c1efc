// Shared pieces of the link tests: a simulated radio per test, a worker started on it with
// channel ends the test holds, and ways to look at what the radio received.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "veltrona/channel.hpp"
#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/link_control.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace veltrona::comm::test {

using Bytes = std::vector<std::uint8_t>;

inline std::unique_ptr<sim::SimulatedRadio> start_radio(sim::SimulatorOptions options = {}) {
  auto radio = sim::SimulatedRadio::start(std::move(options));
  if (!radio) {
    ADD_FAILURE() << "simulated radio: " << radio.error();
    return nullptr;
  }
  return std::move(radio).value();
}

// FE FE 94 E0, the body, FD: a frame the program writes.
inline Bytes controller_frame(std::initializer_list<std::uint8_t> body) {
  Bytes frame{0xFE, 0xFE, 0x94, 0xE0};
  frame.insert(frame.end(), body);
  frame.push_back(0xFD);
  return frame;
}

// One of the worker's constant poll frames (S-meter, transmit state, transmit meters, slow).
inline bool is_poll(const Bytes& frame) {
  if (frame.size() < 6 || frame.size() > 9) return false;
  const std::uint8_t command = frame[4];
  if (frame.size() == 6) {
    return command == 0x03 || command == 0x04 || command == 0x0F || command == 0x11;
  }
  if (frame.size() == 9) {
    return command == 0x1A && frame[5] == 0x05 && frame[6] == 0x00 &&
           (frame[7] == 0x60 || frame[7] == 0x65);
  }
  if (frame.size() != 7) return false;
  const std::uint8_t sub = frame[5];
  switch (command) {
    case 0x14:
      return sub == 0x01 || sub == 0x02 || sub == 0x03 || sub == 0x0A || sub == 0x0B ||
             sub == 0x0E || sub == 0x15 || sub == 0x12 || sub == 0x06 ||
             // the passband's PBT and notch position
             sub == 0x07 || sub == 0x08 || sub == 0x0D ||
             // the keyer's speed and pitch
             sub == 0x0C || sub == 0x09;
    case 0x15:
      return sub == 0x02 || (sub >= 0x11 && sub <= 0x16);
    case 0x16:
      return sub == 0x02 || sub == 0x12 || sub == 0x22 || sub == 0x40 ||
             // the passband's notches
             sub == 0x48 || sub == 0x41 ||
             // the keyer's break-in
             sub == 0x47;
    case 0x1A:  // the filter width
      return sub == 0x03;
    case 0x1C:
      return sub == 0x00 || sub == 0x01;
    case 0x21:  // the RIT / delta-TX offset, RIT, delta-TX
      return sub == 0x00 || sub == 0x01 || sub == 0x02;
    case 0x25:  // either VFO's frequency
    case 0x26:  // either VFO's mode, data mode and filter
      return sub == 0x00 || sub == 0x01;
    default:
      return false;
  }
}

// The frames in `log` that carried out commands, in order.
inline std::vector<sim::ReceivedFrame> command_frames(const std::vector<sim::ReceivedFrame>& log) {
  std::vector<sim::ReceivedFrame> frames;
  for (const auto& f : log) {
    if (!is_poll(f.bytes)) frames.push_back(f);
  }
  return frames;
}

// The time from each frame of `log` that `match` picks to the `count`-th such frame after it,
// from the radio's own timestamps, at the given quantile of all such spans (0.5: the median);
// zero with too few frames.
inline std::chrono::steady_clock::duration span_quantile(
    const std::vector<sim::ReceivedFrame>& log,
    const std::function<bool(const sim::ReceivedFrame&)>& match, std::size_t count,
    double quantile) {
  std::vector<std::chrono::steady_clock::time_point> times;
  for (const auto& frame : log) {
    if (match(frame)) times.push_back(frame.time);
  }
  if (count == 0 || times.size() <= count) return {};
  std::vector<std::chrono::steady_clock::duration> spans;
  for (std::size_t i = 0; i + count < times.size(); ++i)
    spans.push_back(times[i + count] - times[i]);
  const auto at = static_cast<std::size_t>(quantile * static_cast<double>(spans.size() - 1));
  std::nth_element(spans.begin(), spans.begin() + static_cast<std::ptrdiff_t>(at), spans.end());
  return spans[at];
}

// The next event of kind T, skipping others, within `timeout`.
template <class T>
std::optional<T> wait_for_event(Receiver<LinkEvent>& events, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    auto event = events.receive_for(std::chrono::milliseconds(50));
    if (event && std::holds_alternative<T>(*event)) return std::get<T>(std::move(*event));
  }
  return std::nullopt;
}

// How many of this process's descriptors are open on `path`.
inline int open_descriptors_on(const std::string& path) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code link_error;
    const auto target = std::filesystem::read_symlink(entry.path(), link_error);
    if (!link_error && target == path) ++count;
  }
  return count;
}

inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A worker on the simulated radio's port, with both channel ends kept by the test.
struct LinkUnderTest {
  explicit LinkUnderTest(sim::SimulatedRadio& radio, std::uint8_t address = TRANSCEIVER_ADDRESS)
      : LinkUnderTest(radio, address, make_channel<RadioCommand>(), make_channel<LinkEvent>()) {}

  ~LinkUnderTest() {
    stop_flag->store(true);
    (void)wait_until_ended(std::chrono::seconds(2));
  }

  // The worker has ended once it has let go of its command receiver.
  bool wait_until_ended(std::chrono::milliseconds timeout) {
    return wait_until([&] { return !commands.receiver_alive(); }, timeout);
  }

  Sender<RadioCommand> commands;
  Receiver<LinkEvent> events;
  StopFlag stop_flag = std::make_shared<std::atomic<bool>>(false);
  std::shared_ptr<std::atomic<std::size_t>> repaints =
      std::make_shared<std::atomic<std::size_t>>(0);
  LinkThread thread;

 private:
  LinkUnderTest(sim::SimulatedRadio& radio, std::uint8_t address,
                std::pair<Sender<RadioCommand>, Receiver<RadioCommand>> command_channel,
                std::pair<Sender<LinkEvent>, Receiver<LinkEvent>> event_channel)
      : commands(std::move(command_channel.first)), events(std::move(event_channel.second)) {
    auto started = spawn_link_worker(
        radio.port_path(), 115200, std::move(command_channel.second),
        std::move(event_channel.first), stop_flag,
        RepaintHandle([counter = repaints](std::chrono::milliseconds) { counter->fetch_add(1); }),
        std::nullopt, address);
    EXPECT_TRUE(started) << started.error();
    if (started) thread = std::move(started).value();
  }
};

// Waits until the worker has let go of its handle on `flag`; `others` handles stay (the
// test's own, and the link handle's while it keeps the flag).
inline bool wait_for_worker_end(const StopFlag& flag, std::chrono::milliseconds timeout,
                                long others = 2) {
  return wait_until([&] { return flag.use_count() <= others; }, timeout);
}

}  // namespace veltrona::comm::test
