// The meter card and the transmit row through the whole frame: value texts and colours at the
// readings that matter, the segments lit and their geometry, keying and the lock.
#include <gtest/gtest.h>

#include <optional>

#include <string>

#include "panel_scene.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;
using Commands = std::vector<comm::RadioCommand>;

enum class Meter { S, Power, Swr, Alc, Comp };

struct MeterSpec {
  const char* label;
  std::uint8_t app::ControllerApp::*field;
};

MeterSpec spec(Meter meter) {
  switch (meter) {
    case Meter::S:
      return {"Indicateur Signal (S-Meter / RX)", &app::ControllerApp::s_meter};
    case Meter::Power:
      return {"Puissance Émission (PO)", &app::ControllerApp::po_meter};
    case Meter::Swr:
      return {"Rapport d'Ondes Stationnaires (SWR)", &app::ControllerApp::swr_meter};
    case Meter::Alc:
      return {"Contrôle ALC", &app::ControllerApp::alc_meter};
    case Meter::Comp:
      return {"Taux de Compression (COMP)", &app::ControllerApp::comp_meter};
  }
  return {};
}

// The value text drawn on the label's line, right of it.
std::optional<DrawnText> value_text(const PanelScene& scene, const char* label) {
  const auto drawn_label = scene.ui.drawn().find_text(label);
  if (!drawn_label) return std::nullopt;
  for (const DrawnText& text : scene.ui.drawn().texts())
    if (text.box.min.x > drawn_label->box.max.x &&
        std::abs(text.box.centre().y - drawn_label->box.centre().y) < 3.0f)
      return text;
  return std::nullopt;
}

TEST(MeterCard, ValueTextsAndColours) {
  struct Case {
    Meter meter;
    std::uint8_t raw;
    const char* text;
    std::optional<ImU32> colour = std::nullopt;
  };
  const ImU32 power = IM_COL32(255, 110, 64, 255);
  const ImU32 swr = IM_COL32(245, 0, 87, 255);
  const ImU32 alc = IM_COL32(41, 182, 246, 255);
  const ImU32 comp = IM_COL32(255, 235, 59, 255);
  // The texts follow the IC-7300's own calibration points: S0 at 0, S3 at 30, S5 at 60, S7 at
  // 90, S9 at 120, S9 + 60 dB at 241; 5 W at 21, 50 W at 143, 100 W at 213, 120 W at 255; SWR
  // 1.5 at 48, 2.0 at 80, 3.0 at 120, 6.0 at 240; the ALC zone 0..120; compression 15 dB at
  // 130, 30 dB at 241.
  const Case cases[] = {
      // The S-meter's colour runs green, gold at half scale, red at full scale.
      {Meter::S, 0, "S0", IM_COL32(0, 230, 118, 255)},
      {Meter::S, 12, "S1", IM_COL32(25, 228, 106, 255)},
      {Meter::S, 30, "S3"},
      {Meter::S, 60, "S5"},
      {Meter::S, 90, "S7"},
      {Meter::S, 119, "S9", IM_COL32(251, 215, 1, 255)},
      {Meter::S, 120, "S9", IM_COL32(253, 215, 0, 255)},
      {Meter::S, 181, "S9 +30dB"},
      {Meter::S, 241, "S9 +60dB", IM_COL32(255, 0, 40, 255)},
      {Meter::S, 255, "S9 +60dB", IM_COL32(255, 0, 40, 255)},
      {Meter::Power, 0, "0W", power},
      {Meter::Power, 21, "5W", power},
      {Meter::Power, 143, "50W", power},
      {Meter::Power, 213, "100W", power},
      {Meter::Power, 255, "120W", power},
      {Meter::Swr, 0, "1.0", swr},
      {Meter::Swr, 48, "1.5", swr},
      {Meter::Swr, 80, "2.0", swr},
      {Meter::Swr, 120, "3.0", swr},
      {Meter::Swr, 240, "6.0", swr},
      {Meter::Swr, 241, ">6.0", swr},
      {Meter::Alc, 60, "50%", alc},
      {Meter::Alc, 120, "100%", alc},
      {Meter::Alc, 255, "100%", alc},
      {Meter::Comp, 0, "0dB", comp},
      {Meter::Comp, 130, "15dB", comp},
      {Meter::Comp, 241, "30dB", comp},
  };
  for (const Case& c : cases) {
    const MeterSpec meter = spec(c.meter);
    SCOPED_TRACE(std::string(meter.label) + " at " + std::to_string(c.raw));
    PanelScene scene;
    scene.connect();  // offline, no meter shows a reading
    // The transmit meters show while the radio reports transmitting.
    if (c.meter != Meter::S) (void)app::key_transmitter(scene.app, true, app::KeyingSource::link());
    scene.app.*meter.field = c.raw;
    scene.settle();
    const auto value = value_text(scene, meter.label);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->utf8, c.text);
    if (c.colour) {
      EXPECT_EQ(value->colour, *c.colour);
    }
  }
}

// A filled shape's solid vertices lie half a point inside its edges (the rest is the
// anti-aliasing fringe).
Box grown(Box box) {
  return {ImVec2(box.min.x - 0.5f, box.min.y - 0.5f), ImVec2(box.max.x + 0.5f, box.max.y + 0.5f)};
}

// The bar below the label: its box, from the strip's dark fill.
Box bar_below(const PanelScene& scene, const char* label) {
  const auto drawn_label = scene.ui.drawn().find_text(label);
  EXPECT_TRUE(drawn_label.has_value());
  if (!drawn_label) return {};
  const Box below{ImVec2(drawn_label->box.min.x - 2, drawn_label->box.max.y),
                  ImVec2(drawn_label->box.min.x + 395, drawn_label->box.max.y + 20)};
  const auto fill = scene.ui.drawn().colour_bounds(IM_COL32(18, 18, 22, 255), below);
  EXPECT_TRUE(fill.has_value());
  return grown(fill.value_or(Box{}));
}

TEST(MeterCard, SegmentsLitAndWhereTheyLie) {
  struct Case {
    std::uint8_t raw;
    int lit;
  };
  const Case cases[] = {{0, 0}, {120, 12}, {180, 18}, {241, 24}, {255, 24}};
  const ImU32 lit_colours[] = {IM_COL32(0, 230, 118, 255), IM_COL32(255, 215, 0, 255),
                               IM_COL32(255, 40, 40, 255)};
  const ImU32 unlit_colours[] = {IM_COL32(10, 45, 25, 255), IM_COL32(55, 45, 10, 255),
                                 IM_COL32(55, 15, 15, 255)};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.raw));
    PanelScene scene;
    scene.connect();
    scene.app.s_meter = c.raw;
    scene.settle();
    const Box bar = bar_below(scene, "Indicateur Signal (S-Meter / RX)");
    EXPECT_NEAR(bar.height(), 14.0f, 1.0f);
    const float s = (bar.width() - 3.0f - 34.5f) / 24.0f;
    auto segment_left = [&](int i) { return bar.min.x + 1.5f + i * (1.5f + s); };
    std::optional<Box> lit_box;
    std::optional<Box> unlit_box;
    for (int zone = 0; zone < 3; ++zone) {
      if (auto b = scene.ui.drawn().colour_bounds(lit_colours[zone], bar)) {
        if (!lit_box) lit_box = grown(*b);
        lit_box->max = grown(*b).max;
      }
      if (auto b = scene.ui.drawn().colour_bounds(unlit_colours[zone], bar)) {
        if (!unlit_box) unlit_box = grown(*b);
        unlit_box->max = grown(*b).max;
      }
    }
    if (c.lit == 0) {
      EXPECT_FALSE(lit_box.has_value());
    } else {
      ASSERT_TRUE(lit_box.has_value());
      EXPECT_NEAR(lit_box->min.x, segment_left(0), 0.6f);
      EXPECT_NEAR(lit_box->max.x, segment_left(c.lit - 1) + s, 0.6f);
      EXPECT_NEAR(lit_box->min.y, bar.min.y + 2.0f, 0.6f);
      EXPECT_NEAR(lit_box->max.y, bar.max.y - 2.0f, 0.6f);
    }
    if (c.lit == 24) {
      EXPECT_FALSE(unlit_box.has_value());
    } else {
      ASSERT_TRUE(unlit_box.has_value());
      EXPECT_NEAR(unlit_box->min.x, segment_left(c.lit), 0.6f);
      EXPECT_NEAR(unlit_box->max.x, bar.max.x - 1.5f, 0.6f);
    }
  }
}

// Offline, the last readings received are not shown as live: every meter reads "—" in the
// theme's disabled-text colour, its label greyed as well, and no segment is lit.
TEST(MeterCard, OfflineMetersAreGreyedAndReadADash) {
  struct Case {
    Meter meter;
    std::uint8_t raw;
    const char* live_text;
  };
  const Case cases[] = {{Meter::S, 120, "S9"},
                        {Meter::Power, 213, "100W"},
                        {Meter::Swr, 80, "2.0"},
                        {Meter::Alc, 60, "50%"},
                        {Meter::Comp, 130, "15dB"}};
  const ImU32 lit_colours[] = {IM_COL32(0, 230, 118, 255), IM_COL32(255, 215, 0, 255),
                               IM_COL32(255, 40, 40, 255)};
  for (const Case& c : cases) {
    const MeterSpec meter = spec(c.meter);
    SCOPED_TRACE(meter.label);
    PanelScene scene;
    if (c.meter != Meter::S) (void)app::key_transmitter(scene.app, true, app::KeyingSource::link());
    scene.app.*meter.field = c.raw;
    scene.settle();
    const ImU32 greyed =
        ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_TextDisabled]);
    // Label and value in one colour read back as one line of text.
    std::optional<DrawnText> line;
    for (const DrawnText& text : scene.ui.drawn().texts())
      if (text.utf8.starts_with(meter.label)) line = text;
    ASSERT_TRUE(line.has_value());
    EXPECT_TRUE(line->utf8.ends_with(" —")) << line->utf8;
    EXPECT_EQ(line->colour, greyed);
    const Box below{ImVec2(line->box.min.x - 2, line->box.max.y),
                    ImVec2(line->box.min.x + 395, line->box.max.y + 20)};
    EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(18, 18, 22, 255), below)) << "the bar";
    for (const ImU32 lit : lit_colours)
      EXPECT_FALSE(scene.ui.drawn().has_colour(lit, below));
    // Connected again, the same reading is the radio's and shows as such.
    scene.connect();
    scene.settle();
    const auto live = value_text(scene, meter.label);
    ASSERT_TRUE(live.has_value());
    EXPECT_EQ(live->utf8, c.live_text);
    EXPECT_NE(live->colour, greyed);
  }
}

TEST(TransmitRow, KeyingSwitchesTheMetersAndWorksOnlyWhileConnected) {
  PanelScene scene;
  scene.connect_then_drop();
  scene.settle();
  const Box keying = scene.box_of("RX ACTIF###keying");
  const Box lock = scene.box_of("LOCK\nOFF###lock");
  EXPECT_FLOAT_EQ(keying.height(), 32.0f);
  EXPECT_FLOAT_EQ(lock.width(), 70.0f);
  EXPECT_NEAR(lock.min.x - keying.max.x, 6.0f, 0.01f);
  // Offline the button is disabled: a click neither keys nor shows a keying that would go out
  // at the next connection.
  scene.click("RX ACTIF###keying");
  EXPECT_FALSE(scene.app.ptt_active);
  scene.frame();
  const auto offline = scene.ui.drawn().find_text("RX ACTIF");
  ASSERT_TRUE(offline.has_value());
  EXPECT_LT(offline->colour >> IM_COL32_A_SHIFT, 255u) << "drawn as disabled";
  EXPECT_TRUE(scene.sent().empty());

  scene.app.link.connected = true;
  scene.frame();
  const auto online = scene.ui.drawn().find_text("RX ACTIF");
  ASSERT_TRUE(online.has_value());
  EXPECT_EQ(online->colour >> IM_COL32_A_SHIFT, 255u);
  scene.click("RX ACTIF###keying");
  EXPECT_TRUE(scene.app.ptt_active);
  scene.frame();
  EXPECT_TRUE(scene.ui.drawn().find_text("TX ACTIF").has_value());
  EXPECT_TRUE(scene.lit("TX ACTIF###keying", gui::Rgb{200, 40, 40}));
  for (const char* label : {"Puissance Émission (PO)", "Rapport d'Ondes Stationnaires (SWR)",
                            "Contrôle ALC", "Taux de Compression (COMP)"})
    EXPECT_TRUE(scene.ui.drawn().find_text(label).has_value()) << label;
  EXPECT_FALSE(scene.ui.drawn().find_text("Indicateur Signal (S-Meter / RX)").has_value());
  scene.click("TX ACTIF###keying");
  EXPECT_FALSE(scene.app.ptt_active);
  EXPECT_EQ(scene.sent(), (Commands{cmd::SetPtt{true}, cmd::SetPtt{false}}));
}

TEST(TransmitRow, LockChangesHowTheSpaceBarKeysAndSendsNothing) {
  PanelScene scene;
  scene.connect();
  scene.settle();
  scene.click("LOCK\nOFF###lock");
  EXPECT_TRUE(scene.app.tx_lock);
  EXPECT_TRUE(scene.sent().empty());
  scene.frame();
  EXPECT_TRUE(scene.lit("LOCK\nON###lock", gui::Rgb{255, 145, 0}));
  // Locked: one press keys, the next unkeys.
  scene.ui.press_key(ImGuiKey_Space, scene.body());
  EXPECT_TRUE(scene.app.ptt_active);
  scene.ui.press_key(ImGuiKey_Space, scene.body());
  EXPECT_FALSE(scene.app.ptt_active);
  // Unlocked: keyed only while held.
  scene.click("LOCK\nON###lock");
  scene.ui.key_down(ImGuiKey_Space);
  scene.frame();
  EXPECT_TRUE(scene.app.ptt_active);
  scene.ui.key_up(ImGuiKey_Space);
  scene.frame();
  EXPECT_FALSE(scene.app.ptt_active);
  EXPECT_EQ(scene.sent(), (Commands{cmd::SetPtt{true}, cmd::SetPtt{false}, cmd::SetPtt{true},
                                    cmd::SetPtt{false}}));
}

TEST(TransmitRow, KeyedByTheButtonStaysKeyedWhenSpaceIsLetGo) {
  PanelScene scene;
  scene.connect();
  scene.settle();
  scene.click("RX ACTIF###keying");
  scene.ui.frames(5, scene.body());
  EXPECT_TRUE(scene.app.ptt_active);
  EXPECT_EQ(scene.sent(), (Commands{cmd::SetPtt{true}}));
}

TEST(GainsOpeningCard, EachButtonInvertsItsWindowFlagAndLights) {
  struct Case {
    const char* label;
    bool app::ControllerApp::*flag;
  };
  const Case cases[] = {{"REGLAGES GAINS & PUISSANCE", &app::ControllerApp::show_gains_window},
                        {"MANIPULATEUR CW", &app::ControllerApp::show_cw_window}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    PanelScene scene;
    scene.connect();  // the meter's label then reads apart from its value
    // What is above the card in its column stands 77 points taller in the first two frames;
    // from the third on the card is where it stays.
    scene.ui.frames(4, scene.body());
    const Box button = scene.box_of(c.label);
    EXPECT_FLOAT_EQ(button.height(), 26.0f);
    scene.click(c.label);
    EXPECT_TRUE(scene.app.*c.flag);
    scene.frame();
    EXPECT_TRUE(scene.lit(c.label, gui::Rgb{13, 71, 161}));
    scene.click(c.label);
    EXPECT_FALSE(scene.app.*c.flag);
    // In the right-hand column, above the stations on the air.
    const Box meters = bar_below(scene, "Indicateur Signal (S-Meter / RX)");
    EXPECT_GT(button.min.x, meters.max.x);
    std::optional<Box> stations;
    for (const DrawnText& text : scene.ui.drawn().texts())
      if (text.utf8.starts_with("STATIONS PROBABLES")) stations = text.box;
    ASSERT_TRUE(stations.has_value());
    EXPECT_LT(button.max.y, stations->min.y);
  }
}

}  // namespace
}  // namespace veltrona::testing
