// The VFO card's frequency entry in the whole frame: a digit or Enter typed over the card, or a
// double-click on the readout, opens it holding what was typed; Enter tunes through the one way
// the program sets a frequency, Escape cancels, and a refusal is said and sends nothing. A
// single click on a digit still only chooses the tuning step.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "panel_scene.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;

constexpr const char* kField = "##typed_frequency";

struct EntryScene : PanelScene {
  EntryScene() {
    connect();
    hover_vfo_card();
    (void)sent();
  }
  bool entry_shown() const { return ui.item(kField).has_value(); }
  // A drawn line holds `words` (a wrapped text is drawn a line at a time).
  bool shows(std::string_view words) const {
    for (const DrawnText& text : ui.drawn().texts())
      if (text.utf8.find(words) != std::string::npos) return true;
    return false;
  }
  void type(std::string_view text) {
    ui.type_text(text);
    frame();
    frame();
  }
  void press(ImGuiKey key) { ui.press_key(key, body()); }
  std::vector<std::uint64_t> frequencies_sent() {
    std::vector<std::uint64_t> out;
    for (const auto& command : sent())
      if (const auto* f = std::get_if<cmd::SetFrequency>(&command)) out.push_back(f->hz);
    return out;
  }
};

TEST(FrequencyEntry, DigitsTypedOverTheCardOpenTheEntryAndEnterTunes) {
  struct Case {
    const char* typed;  // the first digit opens the entry, the rest goes into it
    std::uint64_t hz;
  };
  const Case cases[] = {
      {"7074", 7'074'000}, {"7.074", 7'074'000}, {"14.250.000", 14'250'000}, {"3,5", 3'500'000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EntryScene scene;
    EXPECT_FALSE(scene.entry_shown());
    scene.type(std::string(c.typed, 1));
    ASSERT_TRUE(scene.entry_shown());
    EXPECT_EQ(scene.app.frequency_entry.typed, std::string(c.typed, 1));
    scene.type(c.typed + 1);
    EXPECT_EQ(scene.app.frequency_entry.typed, c.typed);
    EXPECT_TRUE(scene.frequencies_sent().empty());
    scene.press(ImGuiKey_Enter);
    EXPECT_EQ(scene.frequencies_sent(), std::vector<std::uint64_t>{c.hz});
    EXPECT_EQ(scene.app.vfo().frequency, c.hz);
    scene.frame();
    EXPECT_FALSE(scene.entry_shown());
  }
}

TEST(FrequencyEntry, EscapeCancelsAndARefusalIsSaidWithNothingSent) {
  EntryScene scene;
  const std::uint64_t before = scene.app.vfo().frequency;
  scene.type("7");
  scene.press(ImGuiKey_Escape);
  scene.frame();
  EXPECT_FALSE(scene.entry_shown());
  EXPECT_TRUE(scene.frequencies_sent().empty());

  // Enter alone opens it empty; a frequency the radio cannot tune is refused in French.
  scene.press(ImGuiKey_Enter);
  ASSERT_TRUE(scene.entry_shown());
  EXPECT_EQ(scene.app.frequency_entry.typed, "");
  scene.type("80 M");
  scene.press(ImGuiKey_Enter);
  EXPECT_TRUE(scene.entry_shown());
  EXPECT_TRUE(scene.shows("Hors de la plage de la radio"));
  scene.type("z");
  scene.press(ImGuiKey_Enter);
  EXPECT_TRUE(scene.shows("Fréquence illisible"));
  EXPECT_TRUE(scene.frequencies_sent().empty());
  EXPECT_EQ(scene.app.vfo().frequency, before);
}

TEST(FrequencyEntry, ADoubleClickOnTheReadoutOpensItAndASingleClickChoosesTheStep) {
  PanelScene scene;
  scene.settle();
  const auto digit = scene.item("##digit3");
  ASSERT_TRUE(digit.has_value());
  scene.click("##digit3");
  scene.frame();
  EXPECT_EQ(scene.app.vfo_step, 10'000u);
  EXPECT_FALSE(scene.ui.item(kField).has_value());
  // Past the double-click time (0.3 s), so that the next click starts a pair of its own.
  scene.ui.frames(30, scene.body());

  // Two clicks in quick succession (the harness's frames are 1/60 s apart).
  scene.ui.move_mouse(digit->box.centre());
  scene.frame();
  for (int click = 0; click < 2; ++click) {
    scene.ui.mouse_down();
    scene.frame();
    scene.ui.mouse_up();
    scene.frame();
  }
  scene.frame();
  EXPECT_TRUE(scene.ui.item(kField).has_value());
  EXPECT_EQ(scene.app.frequency_entry.typed, "");
}

}  // namespace
}  // namespace veltrona::testing
