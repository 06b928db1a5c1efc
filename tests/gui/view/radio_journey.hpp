// A record in a temporary directory, the harness and a simulated IC-7300 on a pseudo-terminal:
// what every journey against the radio starts from, with frames run as the window host would.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "../app/app_fixture.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {

struct RadioJourney {
  TempDir dir;
  app::ControllerApp app{environment_in(dir)};
  UiHarness ui;
  std::unique_ptr<sim::SimulatedRadio> radio;

  explicit RadioJourney(ImVec2 display = ImVec2(1300, 900)) : ui(display) { start_radio(); }
  // The record's environment as `adjust` leaves it (another schedule server, say).
  explicit RadioJourney(const std::function<void(app::AppEnvironment&)>& adjust,
                        ImVec2 display = ImVec2(1300, 900))
      : app(adjusted(environment_in(dir), adjust)), ui(display) {
    start_radio();
  }
  void start_radio() {
    auto started = sim::SimulatedRadio::start();
    if (started) radio = std::move(*started);
  }
  static app::AppEnvironment adjusted(app::AppEnvironment env,
                                      const std::function<void(app::AppEnvironment&)>& adjust) {
    adjust(env);
    return env;
  }
  // Waits up to 3 s for the radio to receive `command` (its command byte onwards) as a whole
  // frame from the controller.
  bool radio_received(std::initializer_list<std::uint8_t> command) {
    std::vector<std::uint8_t> prefix{0xFE, 0xFE, 0x94, 0xE0};
    prefix.insert(prefix.end(), command);
    return radio->wait_for_frame(
        [&](const sim::ReceivedFrame& frame) {
          return frame.bytes.size() >= prefix.size() + 1 &&
                 std::equal(prefix.begin(), prefix.end(), frame.bytes.begin()) &&
                 frame.bytes[prefix.size()] == 0xFD;
        },
        std::chrono::seconds(3));
  }
  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts()); };
  }
  // Frames, as the window host would run them while news arrives, until `done` or `patience`.
  bool frames_until(const std::function<bool()>& done,
                    std::chrono::milliseconds patience = std::chrono::seconds(5)) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      ui.frame(body());
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

}  // namespace veltrona::testing
