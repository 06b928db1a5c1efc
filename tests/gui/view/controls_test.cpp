// The mode, filter, receiver and band buttons through the whole frame: what lights, what each
// click changes and sends, the notebook's tabs, and the hold-off on the radio's reports.
#include <gtest/gtest.h>

#include <string>

#include "panel_scene.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;
namespace cmd = comm::command;
namespace ev = comm::event;
using Commands = std::vector<comm::RadioCommand>;

// Highlight colours the buttons are lit with. scene.lit checks a button against one colour, so a
// button lit in its own colour still fails against another.
const gui::Rgb kModeBlue{33, 150, 243};
const gui::Rgb kTeal{0, 150, 136};
const gui::Rgb kViolet{124, 77, 255};
const gui::Rgb kAgcGreen{76, 175, 80};
const gui::Rgb kBandBlue{13, 71, 161};
const gui::Rgb kCbOrange{230, 81, 0};
const gui::Rgb kPirateRed{211, 47, 47};

// Both sets start on USB with filter 1 on A and filter 2 on B, and data only on B. The commands
// therefore show whose filter and data flag went out. CW on B sends only SetMode{Cw, 2}; AM on B
// adds SetDataMode{true, 2}; LSB on A adds SetDataMode{false, 1}.
TEST(ModeButtons, ClickSendsModeWithTheActiveFilterThenData) {
  struct Case {
    std::uint8_t active_vfo;
    const char* button;
    Mode mode;
  };
  const Case cases[] = {
      {0, "LSB", Mode::Lsb}, {0, "FM", Mode::Fm}, {1, "CW", Mode::Cw}, {1, "AM", Mode::Am}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button + std::string(c.active_vfo == 0 ? " on A" : " on B"));
    PanelScene scene;
    scene.connect();
    scene.app.vfos[0].mode = scene.app.vfos[1].mode = Mode::Usb;
    scene.app.vfos[0].filter = 1;
    scene.app.vfos[1].filter = 2;
    scene.app.vfos[1].data_mode = true;
    scene.app.active_vfo = c.active_vfo;
    scene.settle();
    scene.click(c.button);
    EXPECT_EQ(scene.app.vfo().mode, c.mode);
    // Only the active set takes the new mode; the other set keeps USB.
    EXPECT_EQ(c.active_vfo == 0 ? scene.app.vfos[0].mode : scene.app.vfos[1].mode, c.mode);
    EXPECT_EQ(c.active_vfo == 0 ? scene.app.vfos[1].mode : scene.app.vfos[0].mode, Mode::Usb);
    const std::uint8_t filter = c.active_vfo == 0 ? 1 : 2;
    // The data flag goes with the same filter; CW has none (the radio would refuse it).
    const bool data = c.active_vfo == 1 && c.mode != Mode::Cw;
    // The expected list is built once per case because it serves both for the first click and for
    // the repeat on the lit button.
    const Commands expected =
        c.mode == Mode::Cw ? Commands{cmd::SetMode{c.mode, filter}}
                           : Commands{cmd::SetMode{c.mode, filter}, cmd::SetDataMode{data, filter}};
    EXPECT_EQ(scene.sent(), expected);
    EXPECT_EQ(scene.app.vfo().data_mode, data);
    scene.frame();
    EXPECT_TRUE(scene.lit(c.button, kModeBlue));
    EXPECT_FALSE(scene.lit("USB", kModeBlue));
    // Clicking the lit button sends again.
    scene.click(c.button);
    // sent() gives only what went out since its previous call, so the repeat is compared with the
    // same two-command list.
    EXPECT_EQ(scene.sent(), expected);
  }
}

// With B active, DATA flips only B's flag. A DATA click sends SetDataMode with no filter argument,
// unlike the one that follows a mode change.
TEST(ModeButtons, DataTogglesOnTheActiveSetOnly) {
  PanelScene scene;
  scene.connect();
  scene.app.active_vfo = 1;
  scene.settle();
  scene.click("DATA (D)");
  EXPECT_TRUE(scene.app.vfo().data_mode);
  EXPECT_TRUE(scene.app.vfos[1].data_mode);
  EXPECT_FALSE(scene.app.vfos[0].data_mode);
  scene.frame();
  EXPECT_TRUE(scene.lit("DATA (D)", kTeal));
  scene.click("DATA (D)");
  EXPECT_EQ(scene.sent(), (Commands{cmd::SetDataMode{true}, cmd::SetDataMode{false}}));
}

// Each case starts from a connected scene. Its lambda checks the changed field, and sent() must
// begin with the case's command.
TEST(ReceiverCard, EachButtonChangesItsFieldAndSends) {
  struct Case {
    const char* button;
    comm::RadioCommand expected;
    std::function<bool(const app::ControllerApp&)> changed;
  };
  const Case cases[] = {
      {"FIL2", cmd::SetMode{Mode::Usb, 2},
       [](const auto& a) {
         // FIL2 changes the active set's filter and leaves B on filter 1.
         return a.vfo().filter == 2 && a.vfos[0].filter == 2 && a.vfos[1].filter == 1;
       }},
      {"AMP2", cmd::SetPreamp{2}, [](const auto& a) { return a.preamp == 2; }},
      {"OFF", cmd::SetPreamp{0}, [](const auto& a) { return a.preamp == 0; }},
      {"FAST", cmd::SetAgc{1}, [](const auto& a) { return a.agc == 1; }},
      {"SLOW", cmd::SetAgc{3}, [](const auto& a) { return a.agc == 3; }},
      {"NOISE BLANKER", cmd::SetNoiseBlanker{true}, [](const auto& a) { return a.noise_blanker; }},
      {"NOISE REDUCTION", cmd::SetNoiseReduction{true},
       [](const auto& a) { return a.noise_reduction; }},
      {"ATT 20dB", cmd::SetAttenuator{true}, [](const auto& a) { return a.attenuator; }},
      {"TUNER INT.", cmd::SetTuner{true}, [](const auto& a) { return a.tuner; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    PanelScene scene;
    scene.connect();
    // The preamp starts at 1, so both AMP2 and OFF are real changes.
    scene.app.preamp = 1;
    scene.settle();
    scene.click(c.button);
    EXPECT_TRUE(c.changed(scene.app));
    const Commands sent = scene.sent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), c.expected);
    // A filter change goes out as SetMode with the current mode and the new filter, so the data
    // flag is sent again with that filter.
    if (std::holds_alternative<cmd::SetMode>(c.expected))
      EXPECT_EQ(sent, (Commands{c.expected, cmd::SetDataMode{false, 2}}));
    else
      EXPECT_EQ(sent.size(), 1u);
  }
}

// The highlights are read from the record before any connection. Preamp OFF, the attenuator and
// the tuner each have a colour of their own.
TEST(ReceiverCard, LitButtonsFollowTheRecordWithTheirColours) {
  PanelScene scene;
  scene.app.vfo().filter = 3;
  scene.app.preamp = 0;
  scene.app.agc = 2;
  scene.app.attenuator = true;
  scene.app.tuner = true;
  scene.settle();
  EXPECT_TRUE(scene.lit("FIL3", kViolet));
  EXPECT_FALSE(scene.lit("FIL1", kViolet));
  EXPECT_TRUE(scene.lit("OFF", gui::Rgb{255, 87, 34}));
  EXPECT_TRUE(scene.lit("MID", kAgcGreen));
  EXPECT_FALSE(scene.lit("FAST", kAgcGreen));
  EXPECT_TRUE(scene.lit("ATT 20dB", gui::Rgb{233, 30, 99}));
  EXPECT_TRUE(scene.lit("TUNER INT.", gui::Rgb{255, 193, 7}));
  EXPECT_FALSE(scene.lit("NOISE BLANKER", kTeal));
  // Clicking a lit toggle switches it off again.
  scene.connect();
  scene.click("ATT 20dB");
  EXPECT_FALSE(scene.app.attenuator);
  EXPECT_EQ(scene.sent(), (Commands{cmd::SetAttenuator{false}}));
}

TEST(ReceiverCard, RowsShareTheWidthMeasuredAtTheTop) {
  PanelScene scene;
  scene.settle();
  const Box fil1 = scene.box_of("FIL1");
  const Box off = scene.box_of("OFF");
  const Box blanker = scene.box_of("NOISE BLANKER");
  const Box reduction = scene.box_of("NOISE REDUCTION");
  // Available width w: value buttons (w - 54 - 12) / 3 - 2 wide, toggles (w - 6) / 2 - 2.
  // Two toggles 6 points apart span w - 4.
  const float w = reduction.max.x - blanker.min.x + 4.0f;
  EXPECT_FLOAT_EQ(blanker.width(), reduction.width());
  // Worked example with w = 400: the toggles are 195 wide and span 195 + 6 + 195 = 396, which is w
  // - 4. The value buttons are (400 - 66) / 3 - 2 ≈ 109.3 wide.
  EXPECT_NEAR(fil1.width(), (w - 66.0f) / 3.0f - 2.0f, 1.5f);
  EXPECT_FLOAT_EQ(fil1.height(), 22.0f);
  EXPECT_FLOAT_EQ(fil1.min.x, off.min.x);
  EXPECT_NEAR(fil1.min.x - blanker.min.x, 54.0f + 6.0f, 0.5f);
  EXPECT_NEAR(reduction.min.x - blanker.max.x, 6.0f, 0.5f);
}

// The radio's width numbers: 50 Hz steps up to 500 Hz then 100 Hz steps to 3.6 kHz in SSB and
// CW, 200 Hz steps to 10 kHz in AM, none in FM. Offline there is no width to show or change.
TEST(ReceiverCard, TheWidthIsTheRadiosAndNoneOffline) {
  struct Case {
    bool connected;
    Mode mode;
    std::uint8_t number;
    const char* shown;
  };
  // Traced through the steps: number 9 gives 50 × 10 = 500 Hz, and number 28 gives 500 + 19 × 100
  // = 2400 Hz. In AM, number n gives 200 × (n + 1), so 0 is 200 Hz and 49 is 10 kHz, the last
  // number that still widens here.
  const Case cases[] = {{true, Mode::Usb, 28, "2.4 kHz"}, {true, Mode::Cw, 9, "500 Hz"},
                        {true, Mode::Am, 49, "10 kHz"},   {true, Mode::Am, 0, "200 Hz"},
                        {true, Mode::Fm, 0, "fixe"},      {false, Mode::Usb, 28, "—"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    PanelScene scene;
    if (c.connected) {
      scene.connect();
    } else {
      // The offline case connects and then loses the link. This shows "—" and makes the wider
      // button send nothing.
      scene.connect_then_drop();
    }
    scene.app.vfos[0].mode = c.mode;
    scene.app.filter_width = c.number;
    scene.settle();
    EXPECT_TRUE(scene.ui.drawn().find_text(c.shown).has_value());
    scene.click("+##wider");
    // Wider by one number where the mode has one more and the radio is there to take it.
    const bool steps = c.connected && c.mode != Mode::Fm && c.number < 49;
    EXPECT_EQ(scene.app.filter_width, steps ? c.number + 1 : c.number);
    // When no step is possible, neither the record nor the link sees anything.
    EXPECT_EQ(scene.sent().size(), steps ? 1u : 0u);
  }
}

TEST(Bands, LightingAtTheRangeEdges) {
  struct Case {
    std::uint64_t hz;
    std::vector<std::string> lit;
  };
  // Edge cases: 27.410 MHz lights CB C19 but 1 Hz more lights nothing. 3.5 MHz lights 80m and 88m
  // together, and 52 000 001 Hz lights no button.
  const Case cases[] = {
      {27'410'000, {"CB C19"}},    {27'410'001, {}},      {27'555'000, {"11m DX"}},
      {3'500'000, {"80m", "88m"}}, {1'800'000, {"160m"}}, {52'000'001, {}},
      {14'350'000, {"20m"}},
  };
  struct Button {
    const char* name;
    gui::Rgb colour;
  };
  const Button buttons[] = {
      {"160m", kBandBlue},    {"80m", kBandBlue},  {"40m", kBandBlue},    {"30m", kBandBlue},
      {"20m", kBandBlue},     {"17m", kBandBlue},  {"15m", kBandBlue},    {"12m", kBandBlue},
      {"10m", kBandBlue},     {"6m", kBandBlue},   {"CB C19", kCbOrange}, {"SSTV", kCbOrange},
      {"11m DX", kPirateRed}, {"45m", kPirateRed}, {"88m", kPirateRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz));
    PanelScene scene;
    scene.app.vfo().frequency = c.hz;
    scene.settle();
    for (const Button& button : buttons) {
      // A button must be lit in its own colour exactly when the case lists it.
      const bool expected = std::find(c.lit.begin(), c.lit.end(), button.name) != c.lit.end();
      EXPECT_EQ(scene.lit(button.name, button.colour), expected) << button.name;
    }
    // The three tabs are drawn as one line of text.
    std::string tabs;
    for (const DrawnText& text : scene.ui.drawn().texts())
      if (text.utf8.rfind("BANDES", 0) == 0) tabs = text.utf8;
    const bool star = !c.lit.empty();
    // The star sits in the tab line exactly when some band button is lit.
    EXPECT_EQ(tabs.rfind(star ? "BANDES ★ " : "BANDES ", 0), 0u) << tabs;
    EXPECT_EQ(tabs.find("★") != std::string::npos, star) << tabs;
  }
}

// The 30m button tunes to 10.1 MHz in CW. SetMode carries the kept filter 2, and no SetDataMode
// follows.
TEST(Bands, ButtonTunesWithItsModeKeepingFilterAndData) {
  PanelScene scene;
  scene.connect();
  scene.app.vfo().frequency = scene.app.vfos[0].frequency = 14'074'000;
  scene.app.vfo().filter = scene.app.vfos[0].filter = 2;
  scene.app.vfo().data_mode = scene.app.vfos[0].data_mode = true;
  scene.settle();
  scene.click("30m");
  EXPECT_EQ(scene.app.vfo().frequency, 10'100'000u);
  EXPECT_EQ(scene.app.vfo().mode, Mode::Cw);
  EXPECT_EQ(scene.app.vfo().filter, 2);
  // CW has no data mode on the radio: the flag is dropped, not sent.
  EXPECT_FALSE(scene.app.vfo().data_mode);
  EXPECT_EQ(scene.sent(), (Commands{cmd::SetFrequency{10'100'000}, cmd::SetMode{Mode::Cw, 2}}));
  scene.frame();
  EXPECT_TRUE(scene.lit("30m", kBandBlue));
}

// A band button returns where the operator last was on its band; a right-click to its default.
TEST(Bands, ButtonReturnsToTheLastPlaceOnItsBandAndRightClickToItsDefault) {
  // 40m has no earlier visit here, so its first click lands on 7.1 MHz.
  PanelScene scene;
  scene.connect();
  scene.app.vfos[0] = VfoState{14'074'000, Mode::Usb, 2, true};
  scene.settle();
  scene.click("40m");
  EXPECT_EQ(scene.app.vfo().frequency, 7'100'000u);
  // The state is written directly as if tuned on 40m. Leaving 40m by the 20m button stores this
  // state for 40m.
  scene.app.vfos[0] = VfoState{7'030'000, Mode::Cw, 3, false};
  scene.click("20m");
  EXPECT_EQ(scene.app.vfo(), (VfoState{14'074'000, Mode::Usb, 2, true}));
  (void)scene.sent();
  // Hover, press and release each get their own frame, so the button sees the mouse over it before
  // button 1 goes down and comes up.
  scene.ui.move_mouse(scene.box_of("20m").centre());
  scene.frame();
  scene.ui.mouse_down(1);
  scene.frame();
  scene.ui.mouse_up(1);
  scene.frame();
  EXPECT_EQ(scene.app.vfo().frequency, 14'200'000u);
  EXPECT_EQ(scene.app.vfo().mode, Mode::Usb);
  // The right-click's default keeps filter 2 and data on, so SetDataMode{true, 2} follows.
  EXPECT_EQ(scene.sent(), (Commands{cmd::SetFrequency{14'200'000}, cmd::SetMode{Mode::Usb, 2},
                                    cmd::SetDataMode{true, 2}}));
  scene.click("40m");
  // 40m returns to the state stored when it was left, not to its default.
  EXPECT_EQ(scene.app.vfo(), (VfoState{7'030'000, Mode::Cw, 3, false}));
}

// At 15 MHz no band is lit, so the tab's label has no star. The ### part keeps the tab's ID the
// same either way.
TEST(Notebook, TabsSelectTheBodyAndSendNothing) {
  PanelScene scene;
  scene.connect();
  scene.app.vfo().frequency = 15'000'000;
  scene.settle();
  ASSERT_TRUE(scene.item("160m").has_value());
  scene.click("MEM.");
  EXPECT_EQ(scene.app.lower_tab, 1);
  // The body changes on the frame after the click, so 160m is looked for only after that frame.
  scene.frame();
  EXPECT_FALSE(scene.item("160m").has_value());
  scene.click("EIBI");
  EXPECT_EQ(scene.app.lower_tab, 2);
  scene.click("BANDES ###tab_bands");
  EXPECT_EQ(scene.app.lower_tab, 0);
  scene.frame();
  EXPECT_TRUE(scene.item("160m").has_value());
  EXPECT_TRUE(scene.sent().empty());
  // The body scrolls within at most 240 points.
  const Box first = scene.box_of("160m");
  const Box last = scene.box_of("88m");
  // Measured from the top of 160m to the bottom of 88m, the last band button.
  EXPECT_LE(last.max.y - first.min.y, 240.0f);
}

TEST(HoldOff, ReportSoonAfterAClickKeepsTheHighlight) {
  // A report 300 ms after the click is ignored and one 600 ms after it is followed.
  for (const auto& [since, follows_radio] : {std::pair{300ms, false}, std::pair{600ms, true}}) {
    SCOPED_TRACE(std::to_string(since.count()) + " ms");
    PanelScene scene;
    scene.connect();
    scene.settle();
    scene.click("FAST");
    ASSERT_EQ(scene.app.agc, 1);
    // Moving last_user_action back by `since` ages the click without waiting.
    scene.app.last_user_action = app::Clock::now() - since;
    scene.report(ev::Agc{3});
    // Two frames let the report be taken in and the result drawn before the highlights are read.
    scene.frame();
    scene.frame();
    EXPECT_EQ(scene.lit("SLOW", kAgcGreen), follows_radio);
    EXPECT_EQ(scene.lit("FAST", kAgcGreen), !follows_radio);
  }
}

}  // namespace
}  // namespace veltrona::testing
