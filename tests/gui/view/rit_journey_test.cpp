// RIT and delta-TX against the simulated IC-7300: the row under the readout reaches the radio
// as its 21 frames (the wheel over the row moving the offset, not the frequency), and what is
// changed on the radio's side shows after the next poll, on the row and on the VFO rows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "radio_journey.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

bool shows_text(const UiHarness& ui, const std::string& text) {
  return ui.drawn().find_text(text).has_value();
}

TEST(RitJourney, TheRowReachesTheRadioAndTheRadiosOwnChangesShow) {
  RadioJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  auto& app = journey.app;
  auto& ui = journey.ui;
  app.port_name = journey.radio->port_path();
  ui.frames(2, journey.body());
  ui.click(" Connecter le Transceiver ", journey.body());
  ASSERT_TRUE(app.connected());
  ASSERT_TRUE(journey.frames_until([&] { return app.vfo().frequency == 14'074'000; }));
  const std::uint64_t frequency = app.vfo().frequency;

  // Two notches of the wheel over the row: +20 Hz, the frequency where it was.
  const auto caption = ui.drawn().find_text("RIT / XIT");
  ASSERT_TRUE(caption.has_value());
  ui.move_mouse(caption->box.centre());
  ui.frame(journey.body());
  ui.wheel(1.0f);
  ui.frame(journey.body());
  ui.wheel(1.0f);
  ui.frame(journey.body());
  EXPECT_TRUE(journey.radio_received({0x21, 0x00, 0x20, 0x00, 0x00}));
  EXPECT_EQ(app.vfo().frequency, frequency);
  ui.click("RIT", journey.body());
  EXPECT_TRUE(journey.radio_received({0x21, 0x01, 0x01}));
  ui.click("XIT", journey.body());
  EXPECT_TRUE(journey.radio_received({0x21, 0x02, 0x01}));
  ASSERT_TRUE(journey.frames_until([&] {
    const auto radio = journey.radio->state();
    return radio.rit_offset_hz == 20 && radio.rit && radio.delta_tx;
  }));
  ui.click("CLR##rit", journey.body());
  EXPECT_TRUE(journey.radio_received({0x21, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(app.vfo().frequency, frequency);

  // On the radio: 1.5 kHz down, RIT off, delta-TX still on, split on. The next round of polls
  // brings it all to the screen.
  sim::RadioState radio = journey.radio->state();
  radio.rit_offset_hz = -1500;
  radio.rit = false;
  radio.split = true;
  journey.radio->set_state(radio);
  app.last_user_action = app::Clock::now() - 1s;
  EXPECT_TRUE(journey.frames_until(
      [&] {
        return app.rit == app::RitState{-1500, false, true} && app.split_active &&
               shows_text(ui, "−1.500 kHz") && shows_text(ui, "TX −1.500 kHz");
      },
      6s));
}

}  // namespace
}  // namespace veltrona::testing
