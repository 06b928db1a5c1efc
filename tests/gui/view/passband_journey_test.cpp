// The passband and the tuner against the simulated IC-7300: each control clicked in the window
// reaches the radio, a change made on the radio's own panel shows after the next poll, and
// "TUNE" shows "Accord…" while the radio matches and ends with its tuner on.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "radio_journey.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

// One round of the slow polls (34 of them, one every 150 ms), and some room.
constexpr auto kPollPass = 5600ms;

struct PassbandJourney : RadioJourney {
  PassbandJourney() { app.port_name = radio ? radio->port_path() : ""; }

  void connect() {
    ui.frames(2, body());
    ui.click(" Connecter le Transceiver ", body());
    ASSERT_TRUE(app.connected());
    // The first reading pass has brought the radio's width (USB FIL1: 3.0 kHz, number 34).
    ASSERT_TRUE(frames_until([&] { return app.filter_width == 34; }));
  }

  // Waits up to 3 s for the radio to receive exactly FE FE 94 E0, `body`, FD.
  bool radio_received_frame(const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> whole{0xFE, 0xFE, 0x94, 0xE0};
    whole.insert(whole.end(), body.begin(), body.end());
    whole.push_back(0xFD);
    return radio->wait_for_frame([&](const sim::ReceivedFrame& f) { return f.bytes == whole; }, 3s);
  }

  bool shows(std::string_view text) {
    for (const auto& drawn : ui.drawn().texts())
      if (drawn.utf8 == text) return true;
    return false;
  }
};

TEST(PassbandJourney, EachControlClickedReachesTheRadio) {
  struct Case {
    std::string label;
    std::vector<std::uint8_t> frame;  // what the radio receives, after FE FE 94 E0
    std::function<bool(const sim::RadioState&)> held;
  };
  const std::vector<Case> cases = {
      {"NOTCH", {0x16, 0x48, 0x01}, [](const sim::RadioState& s) { return s.manual_notch; }},
      {"AUTO NOTCH", {0x16, 0x41, 0x01}, [](const sim::RadioState& s) { return s.auto_notch; }},
      // One step wider than USB FIL1's 3.0 kHz: 3.1 kHz.
      {"+##wider",
       {0x1A, 0x03, 0x35},
       [](const sim::RadioState& s) { return s.active().width_index == 35; }},
  };
  PassbandJourney journey;
  ASSERT_TRUE(journey.radio);
  journey.connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    journey.ui.click(c.label, journey.body());
    EXPECT_TRUE(journey.radio_received_frame(c.frame));
    EXPECT_TRUE(c.held(journey.radio->state()));
  }
  EXPECT_TRUE(journey.frames_until([&] { return journey.shows("3.1 kHz"); }));
}

TEST(PassbandJourney, ChangesOnTheRadiosPanelShowAfterThePoll) {
  PassbandJourney journey;
  ASSERT_TRUE(journey.radio);
  journey.connect();
  sim::RadioState changed = journey.radio->state();
  changed.pbt_inner = 40;
  changed.pbt_outer = 200;
  changed.notch_position = 77;
  changed.manual_notch = true;
  changed.auto_notch = true;
  changed.active().width_index = 9;  // 500 Hz
  journey.radio->set_state(changed);
  const app::ControllerApp& app = journey.app;
  EXPECT_TRUE(journey.frames_until(
      [&] {
        return app.pbt_inner == 40 && app.pbt_outer == 200 && app.notch_position == 77 &&
               app.manual_notch && app.auto_notch && app.filter_width == 9;
      },
      kPollPass));
  EXPECT_TRUE(journey.frames_until([&] { return journey.shows("500 Hz"); }, 1s));
}

TEST(PassbandJourney, TuneShowsMatchingUntilTheRadioHasTheTunerOn) {
  PassbandJourney journey;
  ASSERT_TRUE(journey.radio);
  journey.connect();
  ASSERT_FALSE(journey.radio->state().tuner);
  journey.ui.click("TUNE###tune", journey.body());
  EXPECT_TRUE(journey.radio_received_frame({0x1C, 0x01, 0x02}));
  EXPECT_TRUE(journey.app.tuning);
  journey.ui.frame(journey.body());
  EXPECT_TRUE(journey.shows("Accord…"));
  // The simulated radio matches for about 2 s, then reads its tuner on.
  EXPECT_TRUE(journey.frames_until([&] { return !journey.app.tuning; }, 6s));
  EXPECT_TRUE(journey.app.tuner);
  EXPECT_TRUE(journey.shows("TUNE"));
}

}  // namespace
}  // namespace veltrona::testing
