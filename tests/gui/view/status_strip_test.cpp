// The status strip: long messages stay whole (wrapped) inside the window at its smallest and its
// usual size, failures are drawn in the warning orange, and a lost link's text goes once the
// radio is connected again, and a huge text from outside is shown cut. Also the port field held
// to the bound on outside texts, and the mini-wiki drawing only the lines in view of a large
// file.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "../app/app_fixture.hpp"
#include "veltrona/bounded_text.hpp"
#include "veltrona/files.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

namespace ev = comm::event;

constexpr ImU32 kWarningOrange = IM_COL32(255, 150, 0, 255);

struct Scene {
  explicit Scene(ImVec2 display) : ui(display), display_size(display) {}
  TempDir dir;
  app::ControllerApp app{environment_in(dir)};
  UiHarness ui;
  ImVec2 display_size;
  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts()); };
  }
  void settle() { ui.frames(2, body()); }
  Box whole() const { return Box{ImVec2(0, 0), display_size}; }
};

std::string without_spaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

// The texts drawn inside `area` in `colour`, in reading order, spaces left out (a wrapped line
// loses the space it was broken at).
std::string drawn_in(const DrawReadback& drawn, const Box& area, ImU32 colour) {
  std::vector<DrawnText> texts;
  for (const DrawnText& text : drawn.texts_in(area))
    if (text.colour == colour) texts.push_back(text);
  std::sort(texts.begin(), texts.end(), [](const DrawnText& a, const DrawnText& b) {
    return a.box.min.y != b.box.min.y ? a.box.min.y < b.box.min.y : a.box.min.x < b.box.min.x;
  });
  std::string joined;
  for (const DrawnText& text : texts)
    joined += text.utf8;
  return without_spaces(joined);
}

const std::string kLostLink =
    "Liaison série perdue : Input/output error (le câble USB a été "
    "débranché ou le transceiver éteint)";

TEST(StatusStrip, LongMessagesStayWholeInsideTheWindowAtEverySize) {
  for (const ImVec2 display : {ImVec2(950, 600), ImVec2(1300, 900)}) {
    SCOPED_TRACE(display.x);
    Scene scene(display);
    scene.app.storage_notice =
        "memories.db en lecture seule (attempt to write a readonly database) : réglages et "
        "mémoires chargés, les modifications ne seront pas enregistrées";
    scene.app.status_text = kLostLink;
    scene.app.status_is_error = true;
    scene.settle();

    const std::string orange = drawn_in(scene.ui.drawn(), scene.whole(), kWarningOrange);
    EXPECT_NE(orange.find(without_spaces(scene.app.storage_notice)), std::string::npos) << orange;
    EXPECT_NE(orange.find(without_spaces(kLostLink)), std::string::npos) << orange;
    // Every part of them lies inside the window, under the main panel's cards.
    for (const DrawnText& text : scene.ui.drawn().texts())
      if (text.colour == kWarningOrange) {
        EXPECT_LE(text.box.max.x, display.x) << text.utf8;
        EXPECT_LE(text.box.max.y, display.y) << text.utf8;
        EXPECT_GE(text.box.min.y, display.y * 0.6f) << text.utf8;
      }
  }
}

TEST(StatusStrip, ProgressIsPlainAndLostLinkIsOrangeUntilTheNextConnection) {
  Scene scene(ImVec2(950, 600));
  scene.settle();
  const ImU32 plain = IM_COL32(150, 150, 155, 255);
  EXPECT_NE(drawn_in(scene.ui.drawn(), scene.whole(), plain).find("Prêt(memories.dbactif)"),
            std::string::npos);

  // The radio goes silent: the worker's text arrives through the link.
  auto [command_sender, command_receiver] = make_channel<comm::RadioCommand>();
  auto [event_sender, event_receiver] = make_channel<comm::LinkEvent>();
  scene.app.link.command_sender.emplace(std::move(command_sender));
  scene.app.link.event_receiver.emplace(std::move(event_receiver));
  scene.app.link.connected = true;
  ASSERT_TRUE(event_sender.send(ev::LinkLost{kLostLink}));
  scene.settle();
  EXPECT_FALSE(scene.app.connected());
  EXPECT_NE(
      drawn_in(scene.ui.drawn(), scene.whole(), kWarningOrange).find(without_spaces(kLostLink)),
      std::string::npos);

  // Connecting again (to the simulated radio) ends the condition the text reported.
  auto radio = sim::SimulatedRadio::start();
  ASSERT_TRUE(radio.ok()) << radio.error();
  scene.app.port_name = (*radio)->port_path();
  ASSERT_TRUE(scene.app.start_link().ok());
  scene.settle();
  EXPECT_EQ(drawn_in(scene.ui.drawn(), scene.whole(), kWarningOrange), "");
  EXPECT_EQ(scene.app.status_text.find("perdue"), std::string::npos) << scene.app.status_text;
  scene.app.stop_link();
}

// A port name of 10 MB (typed before the field was bounded, or handed in by a test) and the
// failed connection's text holding it: the strip shows a bounded line, and the frames stay
// light.
TEST(StatusStrip, HugeTextFromOutsideIsShownCut) {
  Scene scene(ImVec2(950, 600));
  scene.app.status_text = "Erreur d'ouverture: " + std::string(10'000'000, 'C');
  scene.app.status_is_error = true;
  scene.settle();
  std::size_t shown = 0;
  for (const DrawnText& text : scene.ui.drawn().texts())
    if (text.colour == kWarningOrange) shown += text.utf8.size();
  EXPECT_GT(shown, 100u);
  EXPECT_LE(shown, kMaxStatusText);
}

// The typed port name, where a paste of any size may land, keeps no more than the bound.
TEST(PortField, TypedNameIsHeldToTheBoundOnOutsideTexts) {
  Scene scene(ImVec2(950, 600));
  scene.app.show_comm_window = true;
  scene.app.port_name.clear();
  scene.settle();
  scene.ui.click("##port_manual", scene.body());
  scene.ui.type_text(std::string(600, 'A') + "é");
  scene.ui.frames(2, scene.body());
  EXPECT_EQ(scene.app.port_name, std::string(kMaxOutsideText, 'A'));
}

TEST(StatusStrip, FailedSaveIsShownInOrange) {
  Scene scene(ImVec2(950, 600));
  auto blocker = database::StationDatabase(scene.dir / "memories.db").open_connection();
  ASSERT_TRUE(blocker.ok());
  ASSERT_TRUE(blocker->execute("BEGIN EXCLUSIVE").ok());
  ASSERT_TRUE(blocker->execute("UPDATE memories SET name = name").ok());
  scene.app.af_gain = 3;
  for (int i = 0; i < 4000 && scene.app.save_failure().empty(); ++i) {
    scene.ui.frame(scene.body());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  scene.settle();
  EXPECT_NE(
      drawn_in(scene.ui.drawn(), scene.whole(), kWarningOrange).find("Réglagesnonenregistrés"),
      std::string::npos);
  ASSERT_TRUE(blocker->execute("ROLLBACK").ok());
}

// A large info.txt: the window lays out the lines in view, not the whole file, and each drawn
// line is the file's own.
TEST(WikiWindow, LargeFileDrawsOnlyTheLinesInView) {
  TempDir dir;
  std::string big;
  constexpr int kLines = 200'000;
  for (int i = 0; i < kLines; ++i)
    big += "ligne " + std::to_string(i) + " du guide\n";
  ASSERT_TRUE(write_file(dir / "info.txt", big).ok());
  app::ControllerApp app(environment_in(dir));
  app.show_wiki_window = true;
  UiHarness ui;
  const auto body = [&] { gui::run_frame(app, ui.fonts()); };
  ui.frames(2, body);

  int wiki_lines = 0;
  for (const DrawnText& text : ui.drawn().texts())
    if (text.utf8.starts_with("ligne ")) {
      ++wiki_lines;
      EXPECT_EQ(text.font, ui.fonts().mono_13);
    }
  EXPECT_TRUE(ui.drawn().find_text("ligne 0 du guide").has_value());
  EXPECT_GT(wiki_lines, 10);
  EXPECT_LT(wiki_lines, 40);
  EXPECT_FALSE(ui.drawn().find_text("ligne 199999 du guide").has_value());
}

}  // namespace
}  // namespace veltrona::testing
