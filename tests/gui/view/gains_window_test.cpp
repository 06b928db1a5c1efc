// The gains and levels window in the whole frame: opening and closing it, its eleven bars in
// order with their colours and gaps, the commands a click or a drag sends (only while
// connected), the hold-off on the radio's own reports, and a journey against the simulated
// radio over a pseudo-terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "../app/app_fixture.hpp"
#include "radio_journey.hpp"
#include "station_scene.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;
namespace cmd = comm::command;

constexpr const char* kTitle = "Réglages Gains & Niveaux";
constexpr const char* kRfPower = "Puissance Émission RF";

struct GainsScene : PanelScene {
  void open() {
    app.show_gains_window = true;
    ui.frames(3,
              whole_frame());  // a window fitted to its content is drawn from its second frame on
  }
  Box bar(const char* label) {
    const auto item = ui.item(label);
    EXPECT_TRUE(item.has_value()) << label;
    return item ? item->box : Box{};
  }
  void click_bar_at(const char* label, float fraction) {
    const Box b = bar(label);
    ui.click_at(ImVec2(b.min.x + fraction * b.width(), b.centre().y), whole_frame());
  }
  std::vector<std::uint8_t> rf_power_sent() {
    std::vector<std::uint8_t> out;
    for (const auto& command : link->drain())
      if (const auto* set = std::get_if<cmd::SetRfPower>(&command)) out.push_back(set->value);
    return out;
  }
};

TEST(GainsWindow, ShowsTheElevenBarsInOrderWithTheirFieldsColoursAndGaps) {
  struct Row {
    const char* label;
    std::uint8_t app::ControllerApp::*field;
    ImU32 colour;
    std::uint8_t value;  // set before the window opens; none is 0, which draws no fill
    const char* percent;
  };
  const ImU32 blue = IM_COL32(13, 71, 161, 255), red = IM_COL32(183, 28, 28, 255);
  using App = app::ControllerApp;
  const Row rows[] = {
      {"Volume / AF Gain", &App::af_gain, blue, 20, "8 %"},
      {"Gain Réception RF", &App::rf_gain, blue, 40, "16 %"},
      {"Squelch", &App::squelch, blue, 60, "24 %"},
      {"Niveau Noise Blanker (NB)", &App::noise_blanker_level, blue, 80, "31 %"},
      {"Niveau Noise Reduction (NR)", &App::noise_reduction_level, blue, 100, "39 %"},
      {"Gain Microphone", &App::mic_gain, blue, 120, "47 %"},
      {"Niveau Compresseur", &App::comp_level, blue, 140, "55 %"},
      {"Niveau Moniteur", &App::monitor_level, blue, 160, "63 %"},
      {kRfPower, &App::rf_power, red, 180, "71 %"},
      {"Volume Carte Son USB (RX)", &App::usb_rx_level, blue, 200, "78 %"},
      {"Modulation Carte Son USB (TX)", &App::usb_tx_level, red, 220, "86 %"},
  };
  GainsScene scene;
  for (const Row& row : rows)
    scene.app.*row.field = row.value;
  scene.open();
  const auto& drawn = scene.ui.drawn();

  float previous_bottom = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    const Box bar = scene.bar(row.label);
    EXPECT_FLOAT_EQ(bar.height(), 14.0f);
    const auto label = drawn.find_text(row.label);
    ASSERT_TRUE(label.has_value());
    // The header's top: 8 points below the previous bar.
    const float header_top = bar.min.y - 2 - 11;
    if (previous_bottom > 0) {
      EXPECT_NEAR(header_top - previous_bottom, 8.0f, 0.01f);
    }
    previous_bottom = bar.max.y;
    // The fill, as far as the field's value, and the field's percentage, in the row's colour.
    const auto fill = drawn.colour_bounds(row.colour, bar);
    ASSERT_TRUE(fill.has_value());
    EXPECT_NEAR(fill->max.x, bar.min.x + row.value / 255.0f * bar.width(), 0.6f);
    const auto texts = drawn.texts_in(
        Box{ImVec2(bar.max.x - 60, bar.min.y - 14), ImVec2(bar.max.x + 1, bar.min.y)});
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().colour, row.colour);
    EXPECT_EQ(texts.back().utf8, row.percent);
  }
  // 12 points after the last bar, "Fermer", centred in the 320-point window.
  const auto close = scene.ui.item("Fermer");
  ASSERT_TRUE(close.has_value());
  EXPECT_NEAR(close->box.min.y - previous_bottom, 12.0f, 0.01f);
  const Box last = scene.bar(rows[10].label);
  EXPECT_NEAR(close->box.centre().x, last.centre().x, 0.51f);
  EXPECT_NEAR(last.width(), 320.0f - 2 * ImGui::GetStyle().WindowPadding.x, 0.01f);
}

TEST(GainsWindow, OpensFromTheTopBarAndClosesBothWays) {
  GainsScene scene;
  scene.ui.frames(2, scene.whole_frame());
  scene.ui.click("Réglages Gains", scene.whole_frame());
  EXPECT_TRUE(scene.app.show_gains_window);
  scene.ui.frames(2, scene.whole_frame());
  ASSERT_TRUE(scene.ui.item(kRfPower).has_value());
  scene.ui.click("Réglages Gains", scene.whole_frame());
  EXPECT_FALSE(scene.app.show_gains_window);

  scene.open();
  scene.ui.click("Fermer", scene.whole_frame());
  EXPECT_FALSE(scene.app.show_gains_window);
  scene.frame();
  EXPECT_FALSE(scene.ui.item(kRfPower).has_value());

  scene.open();
  const auto close = scene.ui.item(UiHarness::id_of(kTitle, {"#CLOSE"}));
  ASSERT_TRUE(close.has_value());
  scene.ui.click_at(close->box.centre(), scene.whole_frame());
  EXPECT_FALSE(scene.app.show_gains_window);
}

TEST(GainsWindow, AClickSetsTheFieldAndSendsItsCommandOnlyWhileConnected) {
  GainsScene scene;
  scene.link.emplace(scene.app);
  scene.open();
  struct Case {
    float fraction;
    std::uint8_t expected;
  };
  for (const Case c : {Case{0.0f, 0}, Case{0.5f, 128}, Case{0.999f, 255}}) {
    const auto before = scene.app.last_user_action;
    scene.click_bar_at(kRfPower, c.fraction);
    EXPECT_EQ(scene.app.rf_power, c.expected);
    EXPECT_EQ(scene.rf_power_sent(), std::vector<std::uint8_t>{c.expected});
    EXPECT_GT(scene.app.last_user_action, before);
  }
  // At the value it already has: nothing is sent, the hold-off is not renewed.
  const auto before = scene.app.last_user_action;
  scene.click_bar_at(kRfPower, 0.999f);
  EXPECT_TRUE(scene.link->drain().empty());
  EXPECT_EQ(scene.app.last_user_action, before);

  // Another bar sends its own command.
  scene.click_bar_at("Modulation Carte Son USB (TX)", 0.0f);
  const auto sent = scene.link->drain();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], comm::RadioCommand(cmd::SetUsbTxLevel{0}));

  // Disconnected: the field changes, nothing goes out.
  scene.app.link.connected = false;
  scene.click_bar_at(kRfPower, 0.5f);
  EXPECT_EQ(scene.app.rf_power, 128);
  EXPECT_TRUE(scene.link->drain().empty());
}

TEST(GainsWindow, ADragSendsOneCommandPerFrameInWhichTheValueChanged) {
  GainsScene scene;
  scene.link.emplace(scene.app);
  scene.app.rf_power = 0;
  scene.open();
  const Box bar = scene.bar(kRfPower);
  std::vector<std::uint8_t> field_per_frame;
  const auto body = [&] {
    gui::run_frame(scene.app, scene.ui.fonts());
    field_per_frame.push_back(scene.app.rf_power);
  };
  scene.ui.drag(ImVec2(bar.min.x + 10, bar.centre().y), ImVec2(bar.max.x - 40, bar.centre().y),
                body, 8);
  // The field's distinct values, frame by frame, are exactly the commands sent, in order.
  std::vector<std::uint8_t> changes;
  std::uint8_t last = 0;
  for (std::uint8_t v : field_per_frame) {
    if (v != last) changes.push_back(v);
    last = v;
  }
  EXPECT_GE(changes.size(), 5u);
  EXPECT_EQ(scene.rf_power_sent(), changes);
}

TEST(GainsWindow, BarsFollowTheRadioExceptWithinTheHoldOff) {
  GainsScene scene;
  scene.link.emplace(scene.app);
  scene.open();
  scene.click_bar_at(kRfPower, 0.0f);
  ASSERT_EQ(scene.app.rf_power, 0);
  const auto changed_at = scene.app.last_user_action;
  std::optional<comm::event::LinkLost> lost;

  app::apply_link_event(scene.app, comm::event::RfPower{200}, changed_at + 300ms, lost);
  EXPECT_EQ(scene.app.rf_power, 0);
  app::apply_link_event(scene.app, comm::event::RfPower{200}, changed_at + 500ms, lost);
  EXPECT_EQ(scene.app.rf_power, 200);
  scene.frame();
  EXPECT_TRUE(scene.ui.drawn().find_text("78 %").has_value());  // 200 of 255
}

// Against the simulated radio over its pseudo-terminal.
struct GainsJourney : RadioJourney {
  void open() {
    app.show_gains_window = true;
    ui.frames(3, body());
  }
  void drag_rf_power_to(float fraction) {
    const auto item = ui.item(kRfPower);
    ASSERT_TRUE(item.has_value());
    const Box b = item->box;
    ui.drag(b.centre(), ImVec2(b.min.x + fraction * b.width(), b.centre().y), body(), 5);
  }
};

TEST(GainsJourney, DraggingRfPowerReachesTheRadioAndTheNextConnectionReadsIt) {
  GainsJourney scene;
  ASSERT_NE(scene.radio, nullptr);
  auto& app = scene.app;
  app.port_name = scene.radio->port_path();
  ASSERT_TRUE(app.start_link());
  scene.open();

  scene.drag_rf_power_to(0.2f);  // 51 of 255
  EXPECT_EQ(app.rf_power, 51);
  EXPECT_TRUE(scene.frames_until([&] { return scene.radio->state().rf_power == 51; }));
  // Past the hold-off the radio's own reading agrees with the bar.
  EXPECT_TRUE(scene.frames_until([&] { return app::Clock::now() - app.last_user_action > 600ms; }));
  EXPECT_EQ(app.rf_power, 51);
  // The radio's own knob turned: the bar follows at the next reading.
  sim::RadioState knob = scene.radio->state();
  knob.rf_power = 100;
  scene.radio->set_state(knob);
  EXPECT_TRUE(scene.frames_until([&] { return app.rf_power == 100; }));
  EXPECT_TRUE(scene.ui.drawn().find_text("39 %").has_value());  // 100 of 255

  // Disconnected: the bar and the field move, the radio does not.
  app.stop_link();
  scene.ui.frame(scene.body());
  scene.drag_rf_power_to(0.8f);  // 204 of 255
  EXPECT_EQ(app.rf_power, 204);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(scene.radio->state().rf_power, 100);

  // The next connection reads the radio: the bar shows the radio's 100 again, nothing is
  // written to it.
  scene.radio->clear_log();
  ASSERT_TRUE(app.start_link());
  EXPECT_TRUE(scene.frames_until([&] { return app.rf_power == 100; }));
  EXPECT_EQ(scene.radio->state().rf_power, 100);
  app.stop_link();

  // Unless the operator chose to apply the saved state at connecting: then it carries the
  // level moved while offline.
  scene.ui.frame(scene.body());
  scene.drag_rf_power_to(0.8f);
  ASSERT_EQ(app.rf_power, 204);
  app.apply_settings_at_connect = true;
  ASSERT_TRUE(app.start_link());
  EXPECT_TRUE(scene.radio->wait_for_frame(
      [](const auto& frame) {
        return sim::frame_starts_with(frame, {0x14, 0x0A, 0x02, 0x04});
      },
      5s));
  EXPECT_TRUE(scene.frames_until([&] { return scene.radio->state().rf_power == 204; }));
  app.stop_link();
}

}  // namespace
}  // namespace veltrona::testing
