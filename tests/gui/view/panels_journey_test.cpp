// The front panel against the simulated IC-7300 over a real pseudo-terminal: a band button, a
// mode button, a knob drag and the keying button each reach the radio as its frames, and a turn
// of the radio's dial reaches the readout.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "radio_journey.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

using PanelJourney = RadioJourney;

TEST(PanelJourney, ButtonsKnobAndKeyingReachTheRadioAndItsDialReachesTheReadout) {
  PanelJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  auto& app = journey.app;
  auto& ui = journey.ui;
  app.port_name = journey.radio->port_path();
  app.vfo_step = 10;
  ASSERT_TRUE(app.start_link());
  ASSERT_TRUE(journey.radio->wait_for_log([](const auto& log) { return log.size() >= 30; }, 5s));
  ui.frames(2, journey.body());

  ui.click("40m", journey.body());
  EXPECT_TRUE(journey.radio_received({0x05, 0x00, 0x00, 0x10, 0x07, 0x00}));  // 7 100 000 Hz
  EXPECT_TRUE(journey.radio_received({0x06, 0x00, 0x01}));                    // LSB, FIL1

  ui.click("CW", journey.body());
  EXPECT_TRUE(journey.radio_received({0x06, 0x03, 0x01}));

  ui.drag_item("##knob", ImVec2(12, 0), journey.body());
  EXPECT_EQ(app.vfo().frequency, 7'100'020u);
  EXPECT_TRUE(journey.radio_received({0x05, 0x20, 0x00, 0x10, 0x07, 0x00}));

  ui.click("RX ACTIF###keying", journey.body());
  EXPECT_TRUE(journey.radio_received({0x1C, 0x00, 0x01}));
  EXPECT_TRUE(journey.frames_until([&] { return journey.radio->state().transmitting; }));
  // A transmit-state reply the radio sent just before it took the keying may still come in and
  // show the receiver until the next poll (80 ms): the button is pressed once those have passed.
  const auto settled = std::chrono::steady_clock::now() + 250ms;
  EXPECT_TRUE(journey.frames_until(
      [&] { return std::chrono::steady_clock::now() >= settled && app.ptt_active; }));
  ui.click("TX ACTIF###keying", journey.body());
  EXPECT_TRUE(journey.radio_received({0x1C, 0x00, 0x00}));

  app.last_user_action = app::Clock::now() - 1s;
  journey.radio->turn_dial(1'000);
  EXPECT_TRUE(journey.frames_until([&] {
    std::string readout;
    std::vector<DrawnText> large;
    for (const DrawnText& text : ui.drawn().texts())
      if (text.font == ui.fonts().bold_36 || text.font == ui.fonts().regular_36)
        large.push_back(text);
    std::sort(large.begin(), large.end(),
              [](const auto& a, const auto& b) { return a.box.min.x < b.box.min.x; });
    for (const DrawnText& text : large)
      readout += text.utf8;
    return readout == "07.101.020";
  }));
  app.stop_link();
}

}  // namespace
}  // namespace veltrona::testing
