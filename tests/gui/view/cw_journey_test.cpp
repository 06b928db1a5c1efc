// The CW window against the simulated IC-7300: the keyer's speed, pitch and break-in set from
// the window reach the radio and a change on the radio shows after the next poll; a stored
// message of 70 characters goes out as 17 frames of at most 30, a message with a character the
// keyer cannot send sends nothing and says which, STOP sends 17 FF, and a message the radio
// refuses (it sends only in CW) is told as the radio's refusal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "radio_journey.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

struct CwJourney : RadioJourney {
  CwJourney() {
    if (!radio) return;
    app.port_name = radio->port_path();
    app.show_cw_window = true;
  }
  void connect() {
    ASSERT_TRUE(app.start_link());
    ui.frames(3, body());  // a window fitted to its content is drawn from its second frame on
  }
  // The 17 frames the radio received, as their text (FF for the stop).
  std::vector<std::string> keyer_frames() const {
    std::vector<std::string> out;
    for (const auto& frame : radio->received_frames())
      if (frame.bytes.size() >= 6 && frame.bytes[4] == 0x17)
        out.emplace_back(frame.bytes.begin() + 5, frame.bytes.end() - 1);
    return out;
  }
  bool shows(std::string_view words) const {
    for (const DrawnText& text : ui.drawn().texts())
      if (text.utf8.find(words) != std::string::npos) return true;
    return false;
  }
  // Types `text` into message field `slot` (1..8) and leaves it, which stores it.
  void write_message(std::size_t slot, std::string_view text) {
    const auto fields = ui.items_labelled("##text");
    ASSERT_EQ(fields.size(), 8u);
    ui.click_at(fields[slot - 1].box.centre(), body());
    ui.type_text(text);
    ui.frame(body());
    ui.press_key(ImGuiKey_Enter, body());
  }
};

TEST(CwJourney, KeyerSettingsReachTheRadioAndTheRadiosOwnShowAfterThePoll) {
  CwJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect();
  auto& app = journey.app;

  journey.ui.click("FULL", journey.body());
  EXPECT_EQ(app.break_in, 2);
  EXPECT_TRUE(journey.radio_received({0x16, 0x47, 0x02}));
  // The speed slider's right end is 48 WPM, level 255; its left end of the pitch 300 Hz.
  const auto speed = journey.ui.item("##Vitesse");
  ASSERT_TRUE(speed.has_value());
  journey.ui.click_at(ImVec2(speed->box.max.x - 1, speed->box.centre().y), journey.body());
  EXPECT_TRUE(journey.radio_received({0x14, 0x0C, 0x02, 0x55}));
  const auto pitch = journey.ui.item("##Tonalité");
  ASSERT_TRUE(pitch.has_value());
  journey.ui.click_at(ImVec2(pitch->box.min.x + 1, pitch->box.centre().y), journey.body());
  EXPECT_TRUE(journey.radio_received({0x14, 0x09, 0x00, 0x00}));
  EXPECT_TRUE(journey.frames_until([&] {
    const sim::RadioState s = journey.radio->state();
    return s.break_in == 2 && s.keyer_speed == 255 && s.cw_pitch == 0;
  }));

  // Turned on the radio itself: 34 WPM (level 170), 750 Hz (level 191), semi break-in.
  sim::RadioState knobs = journey.radio->state();
  knobs.keyer_speed = 170;
  knobs.cw_pitch = 191;
  knobs.break_in = 1;
  journey.radio->set_state(knobs);
  EXPECT_TRUE(journey.frames_until(
      [&] { return app.keyer_speed == 170 && app.cw_pitch == 191 && app.break_in == 1; }, 8s));
  journey.ui.frame(journey.body());
  EXPECT_TRUE(journey.shows("34 WPM"));
  EXPECT_TRUE(journey.shows("750 Hz"));
  app.stop_link();
}

TEST(CwJourney, StoredMessagesGoOutInFramesOfThirtyAndABadCharacterSendsNothing) {
  CwJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect();
  auto& app = journey.app;
  // The operator switches to CW, then opens the keyer's window from its button under the meters.
  app.show_cw_window = false;
  journey.ui.frames(2, journey.body());
  journey.ui.click("CW", journey.body());
  ASSERT_TRUE(journey.frames_until([&] { return journey.radio->state().active().mode_code == 3; }));
  journey.ui.click("MANIPULATEUR CW", journey.body());
  journey.ui.frames(3, journey.body());
  ASSERT_TRUE(app.show_cw_window);

  // 70 characters, typed in lower case: the radio is sent its upper case.
  const std::string message =
      "cq cq de f4abcd f4abcd pse k qrv 40m 20m = rst 599 tu 73 de f4abcd k k";
  ASSERT_EQ(message.size(), 70u);
  journey.write_message(1, message);
  EXPECT_EQ(app.cw.messages[0], message);
  EXPECT_EQ(app.database.load_cw_messages()[0], message);
  journey.ui.click("M1", journey.body());
  const std::string upper =
      "CQ CQ DE F4ABCD F4ABCD PSE K QRV 40M 20M = RST 599 TU 73 DE F4ABCD K K";
  EXPECT_TRUE(journey.frames_until([&] { return journey.radio->state().cw_sent == upper; }));
  const std::vector<std::string> frames = journey.keyer_frames();
  ASSERT_EQ(frames.size(), 3u);
  std::string joined;
  for (const std::string& frame : frames) {
    EXPECT_LE(frame.size(), 30u) << frame;
    joined += frame;
  }
  EXPECT_EQ(joined, upper);

  // "É" is no sign of the keyer: nothing goes out, and the window says which character.
  journey.write_message(2, "CQ DE F4ÉCD");
  journey.ui.click("M2", journey.body());
  std::this_thread::sleep_for(200ms);
  journey.ui.frame(journey.body());
  EXPECT_EQ(journey.keyer_frames().size(), 3u);
  EXPECT_TRUE(journey.shows("« É »"));
  EXPECT_EQ(journey.radio->state().cw_sent, upper);

  journey.ui.click("STOP", journey.body());
  EXPECT_TRUE(journey.radio_received({0x17, 0xFF}));
  app.stop_link();
}

TEST(CwJourney, AMessageTheRadioRefusesIsToldAsItsRefusal) {
  CwJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect();
  auto& app = journey.app;
  ASSERT_TRUE(journey.frames_until([&] { return app.vfo().mode == Mode::Usb; }));
  std::this_thread::sleep_for(1s);  // the first reading of the whole radio is over
  // The program believes the radio is in CW, but it was switched to USB on its own panel
  // before the next poll could tell (the hold-off keeps the belief for 500 ms).
  app.vfo().mode = Mode::Cw;
  app.last_user_action = app::Clock::now();
  app.cw.messages[0] = "TEST";
  journey.ui.frame(journey.body());
  journey.ui.click("M1", journey.body());
  EXPECT_TRUE(journey.radio_received({0x17, 'T', 'E', 'S', 'T'}));
  EXPECT_TRUE(journey.frames_until(
      [&] { return app.status_text.find("La radio a refusé : message CW") == 0; }));
  EXPECT_EQ(journey.radio->state().cw_sent, "");
  app.stop_link();
}

}  // namespace
}  // namespace veltrona::testing
