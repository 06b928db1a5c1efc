// The program's first complete journey, against the simulated IC-7300 over a real
// pseudo-terminal: connect from the window, the burst reaches the radio in order, the radio's
// news reaches the state, power off, power on again, and the exit stores everything.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "../../comm/link_test_support.hpp"
#include "radio_journey.hpp"
#include "veltrona/app/settings.hpp"
#include "veltrona/gui/application.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

// The radio's power setting runs 0..255 for 0..100 %.
constexpr std::uint8_t kTenPercent = 26;

struct Journey : RadioJourney {
  Journey() : RadioJourney(ImVec2(1800, 900)) {}  // room in the top bar for a temporary path
};

// How many of this process's descriptors are open on `path`.
std::ptrdiff_t descriptors_on(const std::string& path) {
  return std::count_if(std::filesystem::directory_iterator("/proc/self/fd"),
                       std::filesystem::directory_iterator(), [&](const auto& entry) {
                         std::error_code error;
                         return std::filesystem::read_symlink(entry.path(), error) == path;
                       });
}

// The command bytes (after FE FE 94 E0, before FD) of the frames the radio received.
// The commands among what the radio received (the polls left out), each without its frame.
std::vector<std::vector<std::uint8_t>> commands_of(const std::vector<sim::ReceivedFrame>& log) {
  std::vector<std::vector<std::uint8_t>> out;
  for (const auto& frame : log)
    if (!comm::test::is_poll(frame.bytes))
      out.emplace_back(frame.bytes.begin() + 4, frame.bytes.end() - 1);
  return out;
}

TEST(Journey, ConnectFollowTheRadioPowerOffAndExit) {
  Journey journey;
  ASSERT_NE(journey.radio, nullptr);
  auto& app = journey.app;
  auto& ui = journey.ui;
  app.port_name.clear();
  app.vfos[1].frequency = 7'100'000;
  app.af_gain = 77;
  app.rf_power = 255;
  sim::RadioState on_the_radio = journey.radio->state();
  on_the_radio.rf_power = kTenPercent;
  journey.radio->set_state(on_the_radio);

  // Configuration COM, the simulator's path typed into "Port Manuel :", then connect.
  ui.frames(2, journey.body());
  ui.click("Configuration COM", journey.body());
  ASSERT_TRUE(app.show_comm_window);
  ui.frames(2, journey.body());
  ui.click("##port_manual", journey.body());
  ui.type_text(journey.radio->port_path());
  ui.frame(journey.body());
  ASSERT_EQ(app.port_name, journey.radio->port_path());
  ui.click(" Connecter le Transceiver ", journey.body());
  ASSERT_TRUE(app.connected());
  EXPECT_FALSE(app.show_comm_window);
  ui.frame(journey.body());
  EXPECT_TRUE(ui.drawn()
                  .find_text("ONLINE (" + journey.radio->port_path() + " @ 115200 bauds)")
                  .has_value());

  // Connecting reads the radio and writes none of its settings: its power, turned down to
  // 10 % for an amplifier, stays so, and the display shows the radio's values.
  EXPECT_TRUE(journey.frames_until([&] { return app.rf_power == kTenPercent; }));
  EXPECT_EQ(journey.radio->state().rf_power, kTenPercent);
  EXPECT_EQ(app.af_gain, 128);  // the radio's, not the 77 the program had
  EXPECT_EQ(journey.radio->state().af_gain, 128);
  EXPECT_TRUE(commands_of(journey.radio->received_frames()).empty());

  // A turn of the radio's own dial reaches the display once the hold-off has passed.
  app.last_user_action = app::Clock::now() - 1s;
  journey.radio->turn_dial(1'000);
  EXPECT_TRUE(journey.frames_until([&] { return app.vfo().frequency == 14'075'000; }));
  EXPECT_EQ(app.vfos[0].frequency, 14'075'000u);
  EXPECT_TRUE(journey.frames_until([&] { return app.s_meter != 0; }));

  // Power off: 18 00 reaches the radio, the link is down.
  ui.click("⏻ Éteindre", journey.body());
  EXPECT_FALSE(app.connected());
  EXPECT_TRUE(journey.radio->wait_for_frame(
      [](const auto& frame) {
        return sim::frame_starts_with(frame, {0x18, 0x00});
      },
      2s));
  ui.frame(journey.body());
  EXPECT_TRUE(ui.item("⏻ Allumer").has_value());

  // Power on again: connected, and the radio wakes; once it has booted (about 4 s) it is read.
  journey.radio->clear_log();
  ui.click("⏻ Allumer", journey.body());
  ASSERT_TRUE(app.connected());
  EXPECT_TRUE(journey.radio->wait_for_frame(
      [](const auto& frame) {
        return sim::frame_starts_with(frame, {0x18, 0x01});
      },
      5s));
  EXPECT_TRUE(journey.frames_until(
      [&] { return app.s_meter != 0 && journey.radio->state().powered_on; }, 10s));

  // Closing the window: the exit hook stores every setting and the history.
  gui::exit_application(app);
  EXPECT_FALSE(app.connected());
  const database::StationDatabase db(journey.dir / "memories.db");
  EXPECT_EQ(db.load_settings().size(), app::kSettingsCount);
  EXPECT_EQ(db.load_settings().at("frequency_a"), "14075000");
  EXPECT_EQ(db.load_settings().at("port_name"), journey.radio->port_path());
  EXPECT_TRUE(std::filesystem::exists(journey.dir / "waterfall_history.bin"));
}

TEST(Journey, AppliedSettingsAtConnectPushTheSavedStateButNeverKey) {
  Journey journey;
  ASSERT_NE(journey.radio, nullptr);
  auto& app = journey.app;
  app.port_name = journey.radio->port_path();
  app.vfos[1].frequency = 7'100'000;
  app.af_gain = 77;
  app.ptt_active = true;  // a keying the record still shows: connecting must not repeat it
  ASSERT_FALSE(app.apply_settings_at_connect);  // the choice is the operator's, off at first

  journey.ui.frames(2, journey.body());
  journey.ui.click("Configuration COM", journey.body());
  journey.ui.frames(2, journey.body());
  journey.ui.click("Appliquer mes réglages à la connexion", journey.body());
  ASSERT_TRUE(app.apply_settings_at_connect);
  journey.ui.click(" Connecter le Transceiver ", journey.body());
  ASSERT_TRUE(app.connected());

  // The saved state, its unkey overtaking the rest; the scope is left as the radio has it.
  ASSERT_TRUE(journey.radio->wait_for_log(
      [](const auto& log) { return commands_of(log).size() >= 12; }, 5s));
  const auto burst = commands_of(journey.radio->received_frames());
  const std::vector<std::vector<std::uint8_t>> expected_start = {
      {0x1C, 0x00, 0x00},
      {0x07, 0x00},
      {0x05, 0x00, 0x40, 0x07, 0x14, 0x00},
      {0x06, 0x01, 0x01},
      {0x1A, 0x06, 0x00, 0x00},
      {0x07, 0x01},
      {0x05, 0x00, 0x00, 0x10, 0x07, 0x00},
      {0x06, 0x01, 0x01},
      {0x1A, 0x06, 0x00, 0x00},
      {0x07, 0x00},
      {0x0F, 0x00},
      {0x14, 0x01, 0x00, 0x77}};
  ASSERT_GE(burst.size(), expected_start.size());
  EXPECT_EQ(std::vector(burst.begin(), burst.begin() + 12), expected_start);
  EXPECT_TRUE(journey.frames_until([&] { return journey.radio->state().af_gain == 77; }));
  EXPECT_EQ(std::count(burst.begin(), burst.end(), std::vector<std::uint8_t>{0x1C, 0x00, 0x01}), 0);
  EXPECT_FALSE(journey.radio->state().transmitting);
}

TEST(Journey, FailedConnectionStaysOfflineAndSaysWhy) {
  Journey journey;
  journey.app.port_name = (journey.dir / "no-such-port").string();
  journey.ui.frames(2, journey.body());
  ::testing::internal::CaptureStderr();
  journey.ui.click(" Connecter le Transceiver ", journey.body());
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(journey.app.connected());
  EXPECT_EQ(printed.rfind("Erreur d'ouverture: ", 0), 0u) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1);
  // The same text is in the window, for an operator who has no console.
  EXPECT_EQ(journey.app.status_text + "\n", printed);
  journey.ui.frame(journey.body());
  EXPECT_TRUE(
      journey.ui.drawn().find_text("OFFLINE (Prêt sur " + journey.app.port_name + ")").has_value());
}

TEST(Journey, ExitWhileTransmittingUnkeysAndClosesThePortBeforeItReturns) {
  Journey journey;
  ASSERT_NE(journey.radio, nullptr);
  auto& app = journey.app;
  const std::string port = journey.radio->port_path();
  const auto radio_own = descriptors_on(port);
  app.port_name = port;
  ASSERT_TRUE(app.start_link());
  // Keyed as the space bar keys it.
  app.ptt_active = true;
  app.send_command(comm::command::SetPtt{true});
  ASSERT_TRUE(journey.radio->wait_for_frame(
      [](const auto& frame) {
        return sim::frame_starts_with(frame, {0x1C, 0x00, 0x01});
      },
      5s));

  gui::exit_application(app);
  // No waiting here: the exit itself waited for the unkey and the port's closing.
  EXPECT_FALSE(journey.radio->state().transmitting);
  std::vector<std::uint8_t> last_command;
  for (const auto& frame : journey.radio->received_frames()) {
    const std::vector<std::uint8_t> body(frame.bytes.begin() + 4, frame.bytes.end() - 1);
    if (body.size() == 3 && body[0] == 0x1C && body[1] == 0x00) last_command = body;
  }
  EXPECT_EQ(last_command, (std::vector<std::uint8_t>{0x1C, 0x00, 0x00}));
  const auto open_now = descriptors_on(port);
  EXPECT_EQ(open_now, radio_own) << "the port is closed";
}

TEST(Journey, FailedSaveAtExitSaysWhyOnTheErrorStream) {
  Journey journey;
  // A directory where the history file goes: it cannot be replaced.
  std::filesystem::create_directory(journey.dir / "waterfall_history.bin");
  ::testing::internal::CaptureStderr();
  gui::exit_application(journey.app);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(printed.find("waterfall"), std::string::npos) << printed;
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
  // The settings themselves were still stored.
  const database::StationDatabase db(journey.dir / "memories.db");
  EXPECT_EQ(db.load_settings().size(), app::kSettingsCount);
}

}  // namespace
}  // namespace veltrona::testing
