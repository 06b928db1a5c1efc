// Connecting never keys the transmitter: whatever happened before (a keying cut short by a
// disconnect, a lost link or a power-off; the keying button, the space bar or a CAT client
// tried while offline), the radio hears no 1C 00 01 when the operator connects, and the
// keying button reads "RX ACTIF".
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "../../catserver/loopback_client.hpp"
#include "radio_journey.hpp"
#include "veltrona/app/cat_service.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

const ImVec2 kOverMainPanel(650, 850);

bool keyed_frame(const sim::ReceivedFrame& frame) {
  return frame.bytes == std::vector<std::uint8_t>{0xFE, 0xFE, 0x94, 0xE0, 0x1C, 0x00, 0x01, 0xFD};
}

// Connected, keyed with the button, the radio transmitting.
void connect_and_key(RadioJourney& j) {
  ASSERT_TRUE(j.app.start_link());
  ASSERT_TRUE(j.radio->wait_for_log([](const auto& log) { return log.size() >= 30; }, 5s));
  j.ui.frames(2, j.body());
  j.ui.click("RX ACTIF###keying", j.body());
  ASSERT_TRUE(j.frames_until([&] { return j.radio->state().transmitting; }));
}

TEST(KeyingJourney, ConnectingNeverKeysTheRadio) {
  struct Case {
    const char* what;
    std::function<void(RadioJourney&)> before;
    bool power_on = false;  // the radio was switched off: "⏻ Allumer" connects
    // The port vanished under a transmission: nothing can reach the radio until the burst does.
    bool port_vanished = false;
  };
  const Case cases[] = {
      {"keyed, then Déconnecter",
       [](RadioJourney& j) {
         connect_and_key(j);
         j.ui.click(" Déconnecter ", j.body());
       }},
      {"keyed, then the link is lost",
       [](RadioJourney& j) {
         // The operator connects again by hand; the program's own attempts (which write no
         // keying either) are the connection journeys' business.
         j.app.reconnection.enabled = false;
         connect_and_key(j);
         j.radio->set_fault(sim::Fault::ClosePort, true);
         EXPECT_TRUE(j.frames_until([&] { return !j.app.connected(); }));
         j.radio->set_fault(sim::Fault::ClosePort, false);  // the radio comes back elsewhere
         j.app.port_name = j.radio->port_path();
       },
       false, true},
      {"keyed, then switched off",
       [](RadioJourney& j) {
         connect_and_key(j);
         j.ui.click("⏻ Éteindre", j.body());
         EXPECT_TRUE(j.frames_until([&] { return !j.radio->state().powered_on; }));
       },
       true},
      {"the keying button clicked while offline",
       [](RadioJourney& j) { j.ui.click("RX ACTIF###keying", j.body()); }},
      {"the space bar with LOCK on while offline",
       [](RadioJourney& j) {
         j.app.tx_lock = true;
         j.ui.move_mouse(kOverMainPanel);
         j.ui.press_key(ImGuiKey_Space, j.body());
       }},
      {"a CAT client's T 1 while offline",
       [](RadioJourney& j) {
         j.app.cat.choice.enabled = true;
         j.app.cat.choice.port = 0;
         app::apply_cat_choice(j.app);
         ASSERT_NE(j.app.cat.server, nullptr) << j.app.cat.error;
         LoopbackClient client(j.app.cat.server->port());
         ASSERT_TRUE(client.send("T 1\n"));
         std::optional<std::string> answer;
         std::thread reader([&] { answer = client.line(); });
         j.frames_until([&] { return answer.has_value(); });
         reader.join();
         EXPECT_EQ(answer, "RPRT -5") << "refused, not kept for the connection";
         EXPECT_EQ(client.ask("t"), "0");
         EXPECT_EQ(client.ask("l STRENGTH"), "RPRT -5") << "no stale meter served as fresh";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RadioJourney journey;
    ASSERT_NE(journey.radio, nullptr);
    journey.app.port_name = journey.radio->port_path();
    journey.ui.frames(2, journey.body());
    c.before(journey);
    journey.ui.frames(2, journey.body());
    EXPECT_FALSE(journey.app.ptt_active);
    if (!c.port_vanished) {
      EXPECT_TRUE(journey.frames_until([&] { return !journey.radio->state().transmitting; }))
          << "the radio was left transmitting";
    }

    journey.radio->clear_log();
    journey.ui.click(c.power_on ? "⏻ Allumer" : " Connecter le Transceiver ", journey.body());
    ASSERT_TRUE(journey.app.connected());
    // The burst has gone out, and the first polls after it.
    ASSERT_TRUE(journey.radio->wait_for_log([](const auto& log) { return log.size() >= 40; }, 8s));
    journey.ui.frames(3, journey.body());
    const auto log = journey.radio->received_frames();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), keyed_frame), 0);
    EXPECT_FALSE(journey.radio->state().transmitting);
    EXPECT_FALSE(journey.app.ptt_active);
    EXPECT_TRUE(journey.ui.drawn().find_text("RX ACTIF").has_value());
    journey.app.stop_link();
  }
}

}  // namespace
}  // namespace veltrona::testing
