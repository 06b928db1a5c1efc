// A record in a temporary directory, the harness and a simulated IC-7300 on a pseudo-terminal:
// what every journey against the radio starts from, with frames run as the window host would.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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

  explicit RadioJourney(ImVec2 display = ImVec2(1300, 900)) : ui(display) {
    auto started = sim::SimulatedRadio::start();
    if (started) radio = std::move(*started);
  }
  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts()); };
  }
  // Frames, as the window host would run them while news arrives, until `done` or 5 s.
  bool frames_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      ui.frame(body());
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

}  // namespace veltrona::testing
