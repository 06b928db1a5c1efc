// The VFO card through the whole frame: the readout's digits and cursor, choosing the step by
// its digit, the blink, the knob, and the VFO buttons with what they copy and send.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "panel_scene.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;

// Digit colours: mint for every digit that is not the cursor, yellow for the lit cursor and dim
// for the cursor's dark phase of the blink.
constexpr ImU32 kDigitMint = IM_COL32(120, 255, 180, 255);
constexpr ImU32 kCursorYellow = IM_COL32(255, 235, 59, 255);
constexpr ImU32 kCursorDim = IM_COL32(30, 45, 35, 255);

// The frequency readout rebuilt from the frame's draw lists instead of from the app's state.
struct Readout {
  std::string characters;  // digits and dots, left to right
  std::string cursor;      // the characters drawn in the cursor's colours
  // cursor_colour and cursor_x come from the rightmost run drawn in either cursor colour, and stay
  // 0 when no such run exists.
  ImU32 cursor_colour = 0;
  float cursor_x = 0.0f;
};

// Gathers every text drawn in a 36-point font, bold or regular, and joins them left to right. The
// cursor digit is drawn in a different colour from its neighbours, so the readback keeps it as its
// own run and it can be picked out here. Any run in neither cursor colour must be mint, or the
// enclosing test fails with that run's text.
Readout read_readout(const PanelScene& scene) {
  const gui::Fonts& fonts = scene.ui.fonts();
  std::vector<DrawnText> large;
  for (const DrawnText& text : scene.ui.drawn().texts())
    if (text.font == fonts.bold_36 || text.font == fonts.regular_36) large.push_back(text);
  // Draw order need not follow screen order; without this sort the dots and digits could join in
  // the wrong order.
  std::sort(large.begin(), large.end(),
            [](const DrawnText& a, const DrawnText& b) { return a.box.min.x < b.box.min.x; });
  Readout out;
  for (const DrawnText& text : large) {
    out.characters += text.utf8;
    if (text.colour == kCursorYellow || text.colour == kCursorDim) {
      out.cursor += text.utf8;
      out.cursor_colour = text.colour;
      out.cursor_x = text.box.min.x;
    } else {
      EXPECT_EQ(text.colour, kDigitMint) << text.utf8;
    }
  }
  return out;
}

// The cases put the cursor on digit 7 minus the rounded log10 of the step. For example, step 10
// gives digit 6, step 500 gives log10 of about 2.7 and so digit 4, and step 100 MHz gives -1,
// which is left of the first digit.
TEST(VfoReadout, DigitFormCursorAndStepCaption) {
  struct Case {
    std::uint64_t hz;
    std::uint64_t step;
    const char* form;
    int cursor_digit;  // -1: no digit is the cursor
    const char* caption;
  };
  const Case cases[] = {
      {14'074'000, 10, "14.074.000", 6, "TUNING STEP: 10 Hz"},
      {7'100'000, 1'000'000, "07.100.000", 1, "TUNING STEP: 1 MHz"},
      {7'100'000, 1, "07.100.000", 7, "TUNING STEP: 1 Hz"},
      {14'074'000, 500, "14.074.000", 4, "TUNING STEP: Custom"},  // log10 500 rounds to 3
      {14'074'000, 10'000'000, "14.074.000", 0, "TUNING STEP: Custom"},
      {14'074'000, 100'000'000, "14.074.000", -1, "TUNING STEP: Custom"},
      // A hand-edited setting: all nine digits shown, the dots where they always are.
      {123'456'789, 10, "12.345.6789", 7, "TUNING STEP: 10 Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz) + " step " + std::to_string(c.step));
    // Each case uses a fresh scene, so no step, hover or blink state carries over from an earlier
    // case.
    PanelScene scene;
    scene.app.vfo().frequency = c.hz;
    scene.app.vfo_step = c.step;
    scene.settle();
    const Readout readout = read_readout(scene);
    EXPECT_EQ(readout.characters, c.form);
    // Drawing the readout must not change the stored frequency, even for the nine-digit value.
    EXPECT_EQ(scene.app.vfo().frequency, c.hz);
    EXPECT_TRUE(scene.ui.drawn().find_text(c.caption).has_value());
    // A step beyond the leftmost digit has no cursor, so no character may be drawn in a cursor
    // colour.
    if (c.cursor_digit < 0) {
      EXPECT_EQ(readout.cursor, "");
      continue;
    }
    EXPECT_EQ(readout.cursor.size(), 1u);
    // The mouse is not over the card, and unhovered the cursor stays steadily yellow (see the
    // blink test).
    EXPECT_EQ(readout.cursor_colour, kCursorYellow);
    const auto digit = scene.item("##digit" + std::to_string(c.cursor_digit));
    ASSERT_TRUE(digit.has_value());
    // Ties the drawn cursor glyph to the clickable digit item, within 3 points.
    EXPECT_NEAR(readout.cursor_x, digit->box.min.x, 3.0f);
  }
}

// Each click sets the step to 10 to the power of (7 minus the digit). Choosing a step is local, so
// nothing reaches the radio.
TEST(VfoReadout, ClickingADigitChoosesTheStepAndSendsNothing) {
  PanelScene scene;
  scene.connect();
  scene.app.vfo().frequency = 14'074'000;
  scene.settle();
  const std::pair<int, std::uint64_t> clicks[] = {
      {7, 1}, {5, 100}, {3, 10'000}, {1, 1'000'000}, {0, 10'000'000}};
  for (const auto& [digit, step] : clicks) {
    scene.click("##digit" + std::to_string(digit));
    EXPECT_EQ(scene.app.vfo_step, step) << digit;
  }
  EXPECT_TRUE(scene.sent().empty());
  // 10 MHz is off the ladder: the left arrow keeps it; the up arrow tunes by it, clamped.
  scene.hover_vfo_card();
  scene.ui.press_key(ImGuiKey_LeftArrow, scene.body());
  // 10 MHz is not on the ladder the left arrow walks, so the step stays where it is.
  EXPECT_EQ(scene.app.vfo_step, 10'000'000u);
  for (int i = 0; i < 7; ++i)
    scene.ui.press_key(ImGuiKey_UpArrow, scene.body());
  // Six presses reach 74,074,000. A seventh would reach 84,074,000, so it lands on the 74,800,000
  // limit instead.
  EXPECT_EQ(scene.app.vfo().frequency, 74'800'000u);
}

TEST(VfoReadout, CursorBlinksOnItsOwnOnlyWhileTheCardIsHovered) {
  PanelScene scene;
  scene.app.vfo().frequency = 14'074'000;
  // This mouse position is away from the card, so the first 40 frames run unhovered.
  scene.ui.move_mouse(ImVec2(1250, 880));
  scene.settle();
  // Only repaint requests made by the frames below are counted.
  scene.repaints.clear();
  std::vector<ImU32> colours;
  for (int i = 0; i < 40; ++i) {
    scene.frame();
    colours.push_back(read_readout(scene).cursor_colour);
  }
  // Unhovered, every frame shows the cursor yellow, with no dim phase.
  EXPECT_TRUE(
      std::all_of(colours.begin(), colours.end(), [](ImU32 c) { return c == kCursorYellow; }));

  scene.hover_vfo_card();
  colours.clear();
  scene.repaints.clear();
  for (int i = 0; i < 40; ++i) {  // two thirds of a second of frames
    scene.frame();
    colours.push_back(read_readout(scene).cursor_colour);
  }
  // Hovered, both phases appear within the 40 frames.
  EXPECT_NE(std::find(colours.begin(), colours.end(), kCursorYellow), colours.end());
  EXPECT_NE(std::find(colours.begin(), colours.end(), kCursorDim), colours.end());
  // Besides the shortcuts' 150 ms, a frame is asked for when the next quarter second starts.
  EXPECT_TRUE(std::any_of(scene.repaints.begin(), scene.repaints.end(), [](auto delay) {
    // A delay that is positive, at most 250 ms and not the shortcuts' 150 ms can only come from
    // the blink.
    return delay.count() > 0 && delay.count() <= 250 && delay.count() != 150;
  }));
}

TEST(TuningKnob, DragsTuneByWholeStepsAndKeepTheRest) {
  PanelScene scene;
  scene.connect();
  scene.app.vfo().frequency = scene.app.vfos[0].frequency = 14'074'000;
  scene.app.vfo_step = 10;
  scene.settle();

  // A 12-point drag with a 10 Hz step is two whole steps of 5 points each, 20 Hz in total, with 2
  // points kept as rest. The knob turns 0.6 over those 12 points.
  scene.ui.drag_item("##knob", ImVec2(12, 0), scene.body());
  EXPECT_EQ(scene.app.vfo().frequency, 14'074'020u);
  EXPECT_FLOAT_EQ(scene.app.knob_drag_rest, 2.0f);
  EXPECT_NEAR(scene.app.knob_angle, 0.6f, 1e-5f);
  std::uint64_t last_sent = 0;
  // Only the last SetFrequency is checked, since the drag may have sent earlier intermediate ones.
  for (const auto& command : scene.sent())
    if (const auto* set = std::get_if<cmd::SetFrequency>(&command)) last_sent = set->hz;
  EXPECT_EQ(last_sent, 14'074'020u);

  scene.ui.drag_item("##knob", ImVec2(-3, 0), scene.body(), 1);
  // A 2-point rest minus 3 points gives -1, which is not a whole step, so the frequency and the
  // sent list stay unchanged.
  EXPECT_FLOAT_EQ(scene.app.knob_drag_rest, -1.0f);
  EXPECT_EQ(scene.app.vfo().frequency, 14'074'020u);
  EXPECT_TRUE(scene.sent().empty());

  // Upwards counts as positive: 11 points up with -1 in the rest is two steps, none left.
  scene.ui.drag_item("##knob", ImVec2(0, -11), scene.body(), 1);
  // An upward drag of 11 points plus the -1 rest gives 10 points, which is two steps: 14,074,020 +
  // 20.
  EXPECT_EQ(scene.app.vfo().frequency, 14'074'040u);
  EXPECT_FLOAT_EQ(scene.app.knob_drag_rest, 0.0f);
  EXPECT_EQ(scene.ui.cursor(), ImGuiMouseCursor_Hand);
}

// The two sets differ in every field, so a copy or a swap shows which way it went.
struct VfoSets {
  std::uint64_t hz_a = 14'074'000, hz_b = 7'100'000;
  Mode mode_a = Mode::Usb, mode_b = Mode::Lsb;
  std::uint8_t filter_a = 1, filter_b = 3;
  bool data_a = false, data_b = true;
};

// Writes both records and the active index straight into the app, so no command is sent for them.
void load(app::ControllerApp& app, const VfoSets& s, std::uint8_t active) {
  app.vfos[0].frequency = s.hz_a;
  app.vfos[1].frequency = s.hz_b;
  app.vfos[0].mode = s.mode_a;
  app.vfos[1].mode = s.mode_b;
  app.vfos[0].filter = s.filter_a;
  app.vfos[1].filter = s.filter_b;
  app.vfos[0].data_mode = s.data_a;
  app.vfos[1].data_mode = s.data_b;
  app.active_vfo = active;
}

TEST(VfoButtons, ActivateSwapAndEqualizeCopyTheirSetsAndSend) {
  const VfoSets sets;
  {
    SCOPED_TRACE("Activer on VFO B");
    PanelScene scene;
    scene.connect();
    load(scene.app, sets, 0);
    scene.settle();
    scene.click("Activer");
    // Activer makes B the active VFO. The shown set becomes B's while A's record is left
    // untouched.
    EXPECT_EQ(scene.app.active_vfo, 1);
    EXPECT_EQ(scene.app.vfo().frequency, sets.hz_b);
    EXPECT_EQ(scene.app.vfo().mode, sets.mode_b);
    EXPECT_EQ(scene.app.vfo().filter, sets.filter_b);
    EXPECT_TRUE(scene.app.vfo().data_mode);
    EXPECT_EQ(scene.app.vfos[0].frequency, sets.hz_a);
    EXPECT_EQ(scene.sent(), (std::vector<comm::RadioCommand>{cmd::SelectVfo{1}}));
    // One more frame is needed so the draw lists show the state after the click.
    scene.frame();
    EXPECT_TRUE(scene.ui.drawn().find_text("07.100.000 MHz").has_value());
    EXPECT_TRUE(scene.ui.drawn().find_text("[LSB / FIL3]").has_value());
  }
  {
    SCOPED_TRACE("A / B from B: the contents exchanged, B still selected (as the radio does)");
    PanelScene scene;
    scene.connect();
    load(scene.app, sets, 1);
    scene.settle();
    scene.click("A / B");
    // A / B exchanges the two records but keeps B selected.
    EXPECT_EQ(scene.app.active_vfo, 1);
    EXPECT_EQ(scene.app.vfo().frequency, sets.hz_a);
    EXPECT_EQ(scene.app.vfo().mode, sets.mode_a);
    EXPECT_FALSE(scene.app.vfo().data_mode);
    EXPECT_EQ(scene.app.vfos[0].frequency, sets.hz_b);
    EXPECT_EQ(scene.app.vfos[0].mode, sets.mode_b);
    EXPECT_EQ(scene.sent(), (std::vector<comm::RadioCommand>{cmd::SwapVfo{}}));
  }
  for (const std::uint8_t active : {0, 1}) {
    SCOPED_TRACE("A = B with VFO " + std::string(active == 0 ? "A" : "B") + " active");
    PanelScene scene;
    scene.connect();
    load(scene.app, sets, active);
    scene.settle();
    // The shown frequency is taken before the click, to prove that A = B does not change what is
    // displayed.
    const std::uint64_t shown = scene.app.vfo().frequency;
    scene.click("A = B");
    // A = B copies the active record into both VFOs, whichever VFO is active.
    const std::uint64_t source = active == 0 ? sets.hz_a : sets.hz_b;
    EXPECT_EQ(scene.app.vfos[0].frequency, source);
    EXPECT_EQ(scene.app.vfos[1].frequency, source);
    EXPECT_EQ(scene.app.vfos[0].mode, scene.app.vfos[1].mode);
    EXPECT_EQ(scene.app.vfos[0].filter, scene.app.vfos[1].filter);
    EXPECT_EQ(scene.app.vfos[0].data_mode, scene.app.vfos[1].data_mode);
    EXPECT_EQ(scene.app.active_vfo, active);
    EXPECT_EQ(scene.app.vfo().frequency, shown);
    EXPECT_EQ(scene.sent(), (std::vector<comm::RadioCommand>{cmd::EqualizeVfo{}}));
  }
  {
    SCOPED_TRACE("disconnected: the record changes, nothing is sent");
    PanelScene scene;
    // The link was connected and then dropped. The buttons still edit the local record but send
    // nothing.
    scene.connect_then_drop();
    load(scene.app, sets, 0);
    scene.settle();
    scene.click("A = B");
    EXPECT_EQ(scene.app.vfos[1].frequency, sets.hz_a);
    scene.click("Activer");
    EXPECT_EQ(scene.app.active_vfo, 1);
    // A = B has already copied A into B, so activating B still shows hz_a.
    EXPECT_EQ(scene.app.vfo().frequency, sets.hz_a);
    scene.click("SPLIT");
    EXPECT_TRUE(scene.app.split_active);
    EXPECT_TRUE(scene.sent().empty());
  }
}

TEST(VfoButtons, SplitLightsAndSendsItsNewState) {
  PanelScene scene;
  scene.connect();
  scene.settle();
  const gui::Rgb split_red{229, 57, 53};
  EXPECT_FALSE(scene.lit("SPLIT", split_red));
  scene.click("SPLIT");
  // The frame is needed so that lit() reads the drawing made after the click.
  scene.frame();
  EXPECT_TRUE(scene.lit("SPLIT", split_red));
  scene.click("SPLIT");
  // Each click toggles split and sends its new state, in click order.
  EXPECT_EQ(scene.sent(),
            (std::vector<comm::RadioCommand>{cmd::SetSplit{true}, cmd::SetSplit{false}}));
}

TEST(VfoRows, ActiveRowShowsItsLampFrameAndWord) {
  PanelScene scene;
  load(scene.app, VfoSets{}, 0);
  scene.settle();
  const auto word = scene.ui.drawn().find_text("actif");
  ASSERT_TRUE(word.has_value());
  EXPECT_EQ(word->colour, IM_COL32(0, 255, 0, 255));
  const auto label_a = scene.ui.drawn().find_text("VFO A");
  const auto label_b = scene.ui.drawn().find_text("VFO B");
  ASSERT_TRUE(label_a && label_b);
  EXPECT_EQ(label_a->colour, IM_COL32(255, 255, 255, 255));
  EXPECT_EQ(label_b->colour, IM_COL32(160, 160, 160, 255));
  // The word "actif" sits on VFO A's row, within 6 points vertically.
  EXPECT_NEAR(word->box.centre().y, label_a->box.centre().y, 6.0f);
  // The active row's fill and the green lamp core are there, the idle row's fill too.
  const Box card = scene.box_of("A / B");
  // The band spans from the top of the window down to the card, and from 20 points left of the A /
  // B button to 370 points right of it.
  const Box above{ImVec2(card.min.x - 20, 0), ImVec2(card.min.x + 370, card.min.y)};
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(33, 33, 38, 255), above));
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(18, 18, 22, 255), above));
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(0, 230, 118, 255), above));
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(80, 80, 85, 255), above));
}

}  // namespace
}  // namespace veltrona::testing
