// What the program shows is what the simulated IC-7300 holds: after connecting, after the VFO
// keys, after a change on the radio's own panel and after a refusal, both VFOs on screen equal
// the radio's, and stay so through a whole round of polls. Power-on waits for the radio's boot.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "radio_journey.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

// One round of the slow polls (34 of them, one every 150 ms), and some room.
constexpr auto kPollPass = 5600ms;

sim::VfoState on_radio(std::uint64_t hz, std::uint8_t mode_code, std::uint8_t filter, bool data) {
  sim::VfoState vfo;
  vfo.frequency_hz = hz;
  vfo.mode_code = mode_code;
  vfo.filter = filter;
  vfo.data_mode = data;
  return vfo;
}

// What differs between the two VFOs on screen and on the radio; empty when nothing does.
std::string difference(const app::ControllerApp& app, const sim::RadioState& radio) {
  std::string out;
  if (app.active_vfo != radio.active_vfo) out += "selected VFO; ";
  for (std::size_t i = 0; i < 2; ++i) {
    const VfoState& shown = app.vfos[i];
    const sim::VfoState& held = radio.vfo[i];
    const std::string name = i == 0 ? "A " : "B ";
    if (shown.frequency != held.frequency_hz)
      out += name + "frequency " + std::to_string(shown.frequency) + " shown, " +
             std::to_string(held.frequency_hz) + " on the radio; ";
    if (static_cast<std::uint8_t>(shown.mode) != held.mode_code) out += name + "mode; ";
    if (shown.filter != held.filter) out += name + "filter; ";
    if (shown.data_mode != held.data_mode) out += name + "data mode; ";
  }
  return out;
}

struct ReadingJourney : RadioJourney {
  ReadingJourney() { app.port_name = radio ? radio->port_path() : ""; }

  bool shows_the_radio() { return difference(app, radio->state()).empty(); }

  void connect() {
    ui.frames(2, body());
    ui.click(" Connecter le Transceiver ", body());
    ASSERT_TRUE(app.connected());
    ASSERT_TRUE(frames_until([&] { return shows_the_radio(); })) << difference(app, radio->state());
  }

  // Frames for a whole round of polls: the display must still equal the radio at its end (a
  // poll that put the other VFO's value in the wrong place would show here).
  void frames_for_a_poll_pass() {
    const auto end = std::chrono::steady_clock::now() + kPollPass;
    while (std::chrono::steady_clock::now() < end) {
      ui.frame(body());
      std::this_thread::sleep_for(10ms);
    }
  }
};

struct VfoCase {
  std::string name;
  sim::VfoState radio_a, radio_b;
  std::uint8_t selected = 0;  // on the radio and in the program's saved state
  std::function<void(ReadingJourney&)> act;
  // What the radio holds once the operator's action has been carried out.
  std::function<bool(const sim::RadioState&)> done;
  std::optional<std::string> status = std::nullopt;
};

TEST(RadioReadingJourney, BothVfosOnScreenEqualTheRadioAfterEachOperation) {
  const VfoCase cases[] = {
      {"A/B then Activer", on_radio(14'074'000, 0x01, 1, false),
       on_radio(7'052'000, 0x00, 2, false), 0,
       [](ReadingJourney& j) {
         j.ui.click("A / B", j.body());
         j.ui.frames(2, j.body());
         j.ui.click("Activer", j.body());
       },
       [](const sim::RadioState& r) {
         // The contents exchanged, then B selected: it now holds 14.074 MHz.
         return r.active_vfo == 1 && r.vfo[1].frequency_hz == 14'074'000 &&
                r.vfo[0].frequency_hz == 7'052'000;
       }},
      {"A = B with B selected", on_radio(14'074'000, 0x01, 1, false),
       on_radio(7'052'000, 0x03, 2, false), 1,
       [](ReadingJourney& j) { j.ui.click("A = B", j.body()); },
       [](const sim::RadioState& r) {
         // The selected VFO (B) copied into A.
         return r.vfo[0].frequency_hz == 7'052'000 && r.vfo[0].mode_code == 0x03;
       }},
      {"reconnect with A data off and B on", on_radio(14'074'000, 0x01, 1, false),
       on_radio(21'074'000, 0x01, 2, true), 0,
       [](ReadingJourney& j) {
         j.ui.click(" Déconnecter ", j.body());
         j.ui.frames(2, j.body());
         j.ui.click(" Connecter le Transceiver ", j.body());
       },
       [](const sim::RadioState&) { return true; }},
      {"radio switched to CW-R, then FIL3 clicked", on_radio(7'030'000, 0x03, 1, false),
       on_radio(7'052'000, 0x00, 1, false), 0,
       [](ReadingJourney& j) {
         j.radio->change_mode(0x07, 2);  // CW-R FIL2 on the radio's own panel
         j.app.last_user_action = app::Clock::now() - 1s;
         ASSERT_TRUE(j.frames_until([&] { return j.app.vfo().mode == Mode::CwR; }));
         j.ui.click("FIL3", j.body());
       },
       [](const sim::RadioState& r) {
         // The filter changed, the radio still in CW-R.
         return r.vfo[0].mode_code == 0x07 && r.vfo[0].filter == 3;
       }},
      {"DATA in CW refused", on_radio(7'030'000, 0x03, 1, false),
       on_radio(14'074'000, 0x01, 1, true), 0,
       [](ReadingJourney& j) { j.ui.click("DATA (D)", j.body()); },
       [](const sim::RadioState& r) { return !r.vfo[0].data_mode; },
       "La radio a refusé : mode DATA"},
  };
  for (const VfoCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReadingJourney journey;
    ASSERT_NE(journey.radio, nullptr);
    sim::RadioState radio = journey.radio->state();
    radio.vfo = {c.radio_a, c.radio_b};
    radio.active_vfo = c.selected;
    journey.radio->set_state(radio);
    // The program's saved state disagrees everywhere but in the selected VFO, which the radio
    // does not tell.
    journey.app.vfos[0] = VfoState{3'650'000, Mode::Lsb, 3, !c.radio_a.data_mode};
    journey.app.vfos[1] = VfoState{28'500'000, Mode::Am, 3, !c.radio_b.data_mode};
    journey.app.active_vfo = c.selected;

    journey.connect();
    c.act(journey);
    ASSERT_TRUE(journey.app.connected());
    const bool carried_out = journey.frames_until([&] { return c.done(journey.radio->state()); });
    EXPECT_TRUE(carried_out);
    EXPECT_TRUE(journey.frames_until([&] { return journey.shows_the_radio(); }))
        << difference(journey.app, journey.radio->state());
    if (c.status) {
      EXPECT_TRUE(journey.frames_until([&] { return journey.app.status_text == *c.status; }))
          << journey.app.status_text;
    }
    journey.frames_for_a_poll_pass();
    EXPECT_EQ(difference(journey.app, journey.radio->state()), "");
  }
}

TEST(RadioReadingJourney, PowerOnWaitsForTheBootThenReadsTheRadio) {
  TempDir dir;
  app::ControllerApp app(environment_in(dir));
  UiHarness ui(ImVec2(1300, 900));
  sim::SimulatorOptions options;
  options.initial_state.powered_on = false;
  options.initial_state.rf_power = 26;  // 10 %
  options.boot_time = 4000ms;
  auto started = sim::SimulatedRadio::start(options);
  ASSERT_TRUE(started);
  auto& radio = **started;
  app.port_name = radio.port_path();
  const auto body = [&] { gui::run_frame(app, ui.fonts()); };

  ui.frames(2, body);
  ui.click("⏻ Allumer", body);
  ASSERT_TRUE(app.connected());
  EXPECT_EQ(app.status_text, "Allumage de la radio…");
  const auto pressed = std::chrono::steady_clock::now();
  // Booting, the radio says nothing for about 4 s: the link must wait, not give up at 2.5 s.
  bool read = false;
  while (!read && std::chrono::steady_clock::now() - pressed < 10s) {
    ui.frame(body);
    read = app.connected() && app.rf_power == 26 && radio.state().powered_on &&
           app.status_text.starts_with("Liaison établie");
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(read) << app.status_text;
  EXPECT_GE(std::chrono::steady_clock::now() - pressed, 3900ms);
  EXPECT_TRUE(app.connected());
  EXPECT_EQ(radio.state().rf_power, 26);  // read, not overwritten
}

}  // namespace
}  // namespace veltrona::testing
