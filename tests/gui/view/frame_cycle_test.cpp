// The whole frame, laid out in the windowless harness: push-to-talk on the space bar, wheel
// and arrow tuning over the VFO card, the top bar's buttons, lamp and texts, and the
// communication window.
#include "veltrona/gui/frame_cycle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <variant>

#include "../app/app_fixture.hpp"
#include "station_scene.hpp"
#include "veltrona/files.hpp"
#include "veltrona/gui/version.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;

const ImVec2 kOverMainPanel(650, 850);
// Where GLFW puts the pointer of a focused 1300 × 900 window once it has left it: real
// coordinates beyond an edge, not an unknown position.
const ImVec2 kLeftOfWindow(-50, 300);
const ImVec2 kRightOfWindow(1400, 300);
const ImVec2 kAboveWindow(650, -20);

struct FrameScene : PanelScene {
  using PanelScene::PanelScene;
  // A window that appears, or fits itself to its content, is drawn from its second frame on.
  void settle() { ui.frames(2, whole_frame()); }
  // Combo boxes give Dear ImGui no label to record: they are found by their id.
  void click_combo(const char* id) {
    const auto combo = ui.item(UiHarness::id_of("Paramètres de Communication", {id}));
    ASSERT_TRUE(combo.has_value()) << id;
    ui.click_at(combo->box.centre(), whole_frame());
    settle();
  }
  std::vector<bool> ptt_sent() {
    std::vector<bool> out;
    for (const auto& command : link->drain())
      if (const auto* ptt = std::get_if<cmd::SetPtt>(&command)) out.push_back(ptt->on);
    return out;
  }
  // The pointer over the VFO card, found by its title.
  void hover_vfo_card() {
    frame();
    const auto title = ui.drawn().find_text("ETAT DOUBLE VFO");
    ASSERT_TRUE(title.has_value());
    ui.move_mouse(ImVec2(title->box.min.x + 5, title->box.max.y + 20));
    frame();
    ASSERT_TRUE(app.vfo_hovered);
  }
};

// The repaint requests one frame makes: immediate ones, and the latest delayed one.
struct RepaintLog {
  std::shared_ptr<std::vector<std::chrono::milliseconds>> asked =
      std::make_shared<std::vector<std::chrono::milliseconds>>();
  RepaintHandle handle() const {
    return RepaintHandle(
        [asked = asked](std::chrono::milliseconds delay) { asked->push_back(delay); });
  }
  int immediate() const {
    int n = 0;
    for (auto delay : *asked)
      n += delay <= std::chrono::milliseconds(0) ? 1 : 0;
    return n;
  }
};

TEST(FrameRequests, NewsAsksForAFrameOnlyWhenItChangesWhatIsShown) {
  FrameScene scene;
  RepaintLog log;
  scene.app.environment.repaint = log.handle();
  auto [sender, receiver] = make_channel<comm::LinkEvent>();
  scene.app.link.event_receiver.emplace(std::move(receiver));
  scene.app.link.connected = true;
  scene.ui.move_mouse(kOverMainPanel);
  scene.settle();

  struct Step {
    const char* what;
    comm::LinkEvent event;
    int frames_asked;
  };
  const Step steps[] = {
      {"first reading", comm::event::Meter{0x02, 90}, 1},
      {"same reading", comm::event::Meter{0x02, 90}, 0},
      {"same transmit state", comm::event::Transmitting{false}, 0},
      {"meter moves", comm::event::Meter{0x02, 91}, 1},
  };
  for (const Step& step : steps) {
    log.asked->clear();
    ASSERT_TRUE(sender.send(step.event));
    scene.frame();
    EXPECT_EQ(log.immediate(), step.frames_asked) << step.what;
  }
  // Whatever the news, the frame asks to be woken when the shown minute changes, never later.
  ASSERT_FALSE(log.asked->empty());
  EXPECT_GT(log.asked->back(), std::chrono::milliseconds(0));
  EXPECT_LE(log.asked->back(), std::chrono::milliseconds(60'000));
}

TEST(FrameRequests, TheMinuteTurnsOnTime) {
  using std::chrono::milliseconds;
  using std::chrono::system_clock;
  const auto minute = [](long long ms) { return system_clock::time_point(milliseconds(ms)); };
  EXPECT_EQ(gui::until_next_minute(minute(0)), milliseconds(60'000));
  EXPECT_EQ(gui::until_next_minute(minute(59'999)), milliseconds(1));
  EXPECT_EQ(gui::until_next_minute(minute(60'000 * 1441 + 250)), milliseconds(59'750));
  EXPECT_EQ(gui::until_next_minute(minute(-5)), milliseconds(60'000));
}

TEST(PushToTalk, MomentaryKeysWhileTheSpaceBarIsHeld) {
  FrameScene scene;
  scene.connect();
  scene.ui.move_mouse(kOverMainPanel);
  scene.frame();
  scene.ui.key_down(ImGuiKey_Space);
  scene.ui.frames(30, scene.whole_frame());  // auto-repeat does not key again
  EXPECT_TRUE(scene.app.ptt_active);
  scene.ui.key_up(ImGuiKey_Space);
  scene.frame();
  EXPECT_FALSE(scene.app.ptt_active);
  EXPECT_EQ(scene.ptt_sent(), (std::vector<bool>{true, false}));
}

TEST(PushToTalk, LockedModeTogglesOncePerPress) {
  FrameScene scene;
  scene.connect();
  scene.app.tx_lock = true;
  scene.ui.move_mouse(kOverMainPanel);
  scene.ui.press_key(ImGuiKey_Space, scene.whole_frame());
  EXPECT_TRUE(scene.app.ptt_active);
  scene.ui.press_key(ImGuiKey_Space, scene.whole_frame());
  EXPECT_FALSE(scene.app.ptt_active);
  EXPECT_EQ(scene.ptt_sent(), (std::vector<bool>{true, false}));

  // Held for a second across the keyboard's auto-repeat: one toggle, whatever the holding time.
  scene.ui.key_down(ImGuiKey_Space);
  int toggles = 0;
  for (int i = 0; i < 60; ++i) {
    const bool before = scene.app.ptt_active;
    scene.frame();
    toggles += before != scene.app.ptt_active ? 1 : 0;
  }
  scene.ui.key_up(ImGuiKey_Space);
  scene.frame();
  EXPECT_EQ(toggles, 1);
  EXPECT_TRUE(scene.app.ptt_active) << "letting go does not unkey in locked mode";
  EXPECT_EQ(scene.ptt_sent(), (std::vector<bool>{true}));
}

TEST(PushToTalk, NothingKeysWhileOffline) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "momentary");
    FrameScene scene;  // not connected
    scene.app.tx_lock = locked;
    scene.ui.move_mouse(kOverMainPanel);
    scene.frame();
    scene.ui.press_key(ImGuiKey_Space, scene.whole_frame());
    scene.ui.key_down(ImGuiKey_Space);
    scene.ui.frames(10, scene.whole_frame());
    scene.ui.key_up(ImGuiKey_Space);
    scene.frame();
    EXPECT_FALSE(scene.app.ptt_active);
    // The keying button is shown disabled and takes no click.
    scene.ui.click("RX ACTIF", scene.whole_frame());
    scene.frame();
    EXPECT_FALSE(scene.app.ptt_active);
    EXPECT_TRUE(scene.ui.drawn().find_text("RX ACTIF").has_value());
  }
}

TEST(PushToTalk, NoKeyingWhileTypingOrWithThePointerOffTheWindow) {
  FrameScene scene;  // disconnected, so that the port field can be edited
  scene.app.show_comm_window = true;
  scene.app.port_name.clear();
  const auto before = scene.app.last_user_action;
  scene.settle();
  scene.ui.click("##port_manual", scene.whole_frame());
  scene.ui.type_text("/dev/ttyUSB0");
  scene.ui.press_key(ImGuiKey_Space, scene.whole_frame());
  scene.frame();
  EXPECT_FALSE(scene.app.ptt_active);
  EXPECT_EQ(scene.app.port_name, "/dev/ttyUSB0");
  EXPECT_EQ(scene.app.last_user_action, before);
}

TEST(PushToTalk, NoKeyingWithThePointerOffTheWindowInEitherMode) {
  const ImVec2 off_window[] = {kLeftOfWindow, kRightOfWindow, kAboveWindow};
  for (const bool locked : {false, true}) {
    for (const ImVec2 where : off_window) {
      SCOPED_TRACE(::testing::Message() << (locked ? "locked" : "momentary") << " at (" << where.x
                                        << ", " << where.y << ")");
      FrameScene scene;
      scene.connect();
      scene.app.tx_lock = locked;
      scene.ui.move_mouse(where);
      scene.frame();
      scene.ui.key_down(ImGuiKey_Space);
      scene.ui.frames(30, scene.whole_frame());  // auto-repeat presses too
      EXPECT_FALSE(scene.app.ptt_active);
      scene.ui.key_up(ImGuiKey_Space);
      scene.frame();
      scene.ui.press_key(ImGuiKey_Space, scene.whole_frame());
      EXPECT_FALSE(scene.app.ptt_active);
      EXPECT_TRUE(scene.ptt_sent().empty());
    }
  }
}

TEST(PushToTalk, CarrierIsReleasedWhereverTheKeyIsLetGo) {
  std::optional<Sender<comm::LinkEvent>> radio;
  struct Case {
    const char* what;
    std::function<void(FrameScene&)> let_go;
  };
  const Case cases[] = {
      {"released with the pointer off the window",
       [](FrameScene& s) {
         s.ui.move_mouse(kLeftOfWindow);
         s.frame();
         EXPECT_TRUE(s.app.ptt_active);
         s.ui.key_up(ImGuiKey_Space);
       }},
      {"window lost focus while held", [](FrameScene& s) { s.ui.focus_lost(); }},
      {"a transmit-state reply from before the keying arrives, then the key is let go",
       [&radio](FrameScene& s) {
         auto [events, receiver] = make_channel<comm::LinkEvent>();
         s.app.link.event_receiver.emplace(std::move(receiver));
         radio.emplace(std::move(events));  // the link stays up
         ASSERT_TRUE(radio->send(comm::event::Transmitting{false}));
         s.frame();
         s.ui.key_up(ImGuiKey_Space);
       }},
      {"released while a text field has focus",
       [](FrameScene& s) {
         s.app.show_comm_window = true;
         s.settle();
         s.ui.click("##port_manual", s.whole_frame());
         s.ui.key_up(ImGuiKey_Space);
       }},
  };
  for (const Case& c : cases) {
    FrameScene scene;
    scene.connect();
    scene.ui.move_mouse(kOverMainPanel);
    scene.ui.key_down(ImGuiKey_Space);
    scene.frame();
    ASSERT_TRUE(scene.app.ptt_active) << c.what;
    c.let_go(scene);
    scene.frame();
    scene.frame();
    EXPECT_FALSE(scene.app.ptt_active) << c.what;
    const auto sent = scene.ptt_sent();
    ASSERT_FALSE(sent.empty()) << c.what;
    EXPECT_FALSE(sent.back()) << c.what;
  }
}

TEST(TuningShortcuts, WheelAndArrowsTuneOnlyOverTheVfoCard) {
  FrameScene scene;
  scene.connect();
  scene.ui.move_mouse(kOverMainPanel);
  scene.ui.wheel(1.0f);
  scene.ui.press_key(ImGuiKey_UpArrow, scene.whole_frame());
  EXPECT_EQ(scene.app.vfo().frequency, 14'074'000u);

  scene.hover_vfo_card();
  scene.ui.wheel(3.0f);  // several notches in one frame: one step
  scene.frame();
  EXPECT_EQ(scene.app.vfo().frequency, 14'074'010u);
  scene.ui.wheel(-1.0f);
  scene.frame();
  EXPECT_EQ(scene.app.vfo().frequency, 14'074'000u);
  scene.ui.press_key(ImGuiKey_LeftArrow, scene.whole_frame());
  EXPECT_EQ(scene.app.vfo_step, 100u);
  scene.ui.press_key(ImGuiKey_UpArrow, scene.whole_frame());
  EXPECT_EQ(scene.app.vfo().frequency, 14'074'100u);
  scene.ui.press_key(ImGuiKey_RightArrow, scene.whole_frame());
  scene.ui.press_key(ImGuiKey_RightArrow, scene.whole_frame());
  scene.ui.press_key(ImGuiKey_RightArrow, scene.whole_frame());
  EXPECT_EQ(scene.app.vfo_step, 1u);
  scene.ui.press_key(ImGuiKey_DownArrow, scene.whole_frame());
  EXPECT_EQ(scene.app.vfo().frequency, 14'074'099u);

  std::vector<std::uint64_t> tuned;
  for (const auto& command : scene.link->drain())
    if (const auto* f = std::get_if<cmd::SetFrequency>(&command)) tuned.push_back(f->hz);
  EXPECT_EQ(tuned, (std::vector<std::uint64_t>{14'074'010, 14'074'000, 14'074'100, 14'074'099}));
}

TEST(TuningShortcuts, StepLadderEndsCustomStepsAndTheLowerLimit) {
  struct Case {
    std::uint64_t step;
    ImGuiKey key;
    std::uint64_t step_after;
  };
  const Case cases[] = {
      {1'000'000, ImGuiKey_LeftArrow, 1'000'000}, {1, ImGuiKey_RightArrow, 1},
      {100'000, ImGuiKey_LeftArrow, 1'000'000},   {10, ImGuiKey_RightArrow, 1},
      {5'000, ImGuiKey_LeftArrow, 5'000},         {5'000, ImGuiKey_RightArrow, 5'000}};
  for (const Case& c : cases) {
    FrameScene scene;
    scene.app.vfo_step = c.step;
    scene.hover_vfo_card();
    scene.ui.press_key(c.key, scene.whole_frame());
    EXPECT_EQ(scene.app.vfo_step, c.step_after) << c.step;
  }

  FrameScene scene;
  scene.app.vfo_step = 5'000;
  scene.hover_vfo_card();
  scene.ui.press_key(ImGuiKey_UpArrow, scene.whole_frame());
  EXPECT_EQ(scene.app.vfo().frequency, 14'079'000u);
  scene.app.vfo().frequency = scene.app.vfos[0].frequency = 31'000;
  scene.ui.press_key(ImGuiKey_DownArrow, scene.whole_frame());
  EXPECT_EQ(scene.app.vfo().frequency, 30'000u);
  scene.app.vfo_step = 1'000'000;
  scene.ui.press_key(ImGuiKey_DownArrow, scene.whole_frame());
  EXPECT_EQ(scene.app.vfo().frequency, 30'000u);
}

TEST(TopBar, EachButtonOpensAndClosesItsWindow) {
  struct Case {
    const char* label;
    std::function<bool&(app::ControllerApp&)> flag;
  };
  const Case cases[] = {
      {"Configuration COM", [](auto& a) -> bool& { return a.show_comm_window; }},
      {"Gérer les Mémoires", [](auto& a) -> bool& { return a.show_memory_window; }},
      {"Réglages Gains", [](auto& a) -> bool& { return a.show_gains_window; }},
      {"Import/Export CSV", [](auto& a) -> bool& { return a.show_csv_window; }},
      {"Mini-Wiki / Info", [](auto& a) -> bool& { return a.show_wiki_window; }},
      {"Spectre / Waterfall", [](auto& a) -> bool& { return a.scope.scope_show_window; }},
  };
  FrameScene scene;
  scene.frame();
  for (const Case& c : cases) {
    scene.ui.click(c.label, scene.whole_frame());
    EXPECT_TRUE(c.flag(scene.app)) << c.label;
    scene.ui.click(c.label, scene.whole_frame());
    EXPECT_FALSE(c.flag(scene.app)) << c.label;
  }
}

TEST(TopBar, LampAndStatusFollowTheConnection) {
  const Box top_bar{ImVec2(0, 0), ImVec2(1700, 40)};
  FrameScene scene(ImVec2(1700, 900));  // wide enough for the whole status text
  scene.settle();
  EXPECT_TRUE(scene.ui.drawn().find_text("OFFLINE (Prêt sur COM3)").has_value());
  EXPECT_TRUE(scene.ui.drawn().find_text("Prêt (memories.db actif)").has_value());
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(229, 57, 53, 255), top_bar));
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(229, 57, 53, 40), top_bar));
  EXPECT_TRUE(scene.ui.item(" Connecter le Transceiver ").has_value());
  EXPECT_TRUE(scene.ui.item("⏻ Allumer").has_value());

  scene.app.port_name.clear();
  scene.frame();
  EXPECT_TRUE(scene.ui.drawn().find_text("OFFLINE (Prêt sur )").has_value());

  scene.app.port_name = "/dev/ttyUSB0";
  scene.connect();
  scene.frame();
  EXPECT_TRUE(scene.ui.drawn().find_text("ONLINE (/dev/ttyUSB0 @ 115200 bauds)").has_value());
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(0, 230, 118, 255), top_bar));
  EXPECT_FALSE(scene.ui.drawn().has_colour(IM_COL32(229, 57, 53, 255), top_bar));
  EXPECT_TRUE(scene.ui.item(" Déconnecter ").has_value());
  EXPECT_TRUE(scene.ui.item("⏻ Éteindre").has_value());
  EXPECT_FALSE(scene.ui.item(" Connecter le Transceiver ").has_value());

  // Disconnecting returns to red and the offline text in the next frame.
  scene.ui.click(" Déconnecter ", scene.whole_frame());
  EXPECT_FALSE(scene.app.connected());
  scene.frame();
  EXPECT_TRUE(scene.ui.drawn().find_text("OFFLINE (Prêt sur /dev/ttyUSB0)").has_value());
  EXPECT_TRUE(scene.ui.drawn().has_colour(IM_COL32(229, 57, 53, 255), top_bar));
}

TEST(TopBar, ConnectionButtonsStayAtTheRightEdgeWhateverThePortName) {
  FrameScene scene;
  scene.app.port_name = "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge-if00";
  scene.settle();
  const auto connect = scene.ui.item(" Connecter le Transceiver ");
  ASSERT_TRUE(connect.has_value());
  EXPECT_LE(connect->box.max.x, 1300.0f);
  EXPECT_GT(connect->box.max.x, 1250.0f);
  // The texts stop short of the buttons.
  for (const auto& text : scene.ui.drawn().texts_in(Box{ImVec2(0, 0), ImVec2(1300, 40)})) {
    if (text.utf8.find("OFFLINE") == 0) {
      EXPECT_LT(text.box.max.x, connect->box.min.x);
    }
  }
}

// The vertical centre of a drawn line of text: its line box starts where its tallest glyph's
// top is drawn from (the toolkit draws text from a whole-point position).
float line_centre(const DrawnText& text) {
  float highest = FLT_MAX;
  for (std::size_t i = 0; i < text.utf8.size();) {
    const auto lead = static_cast<unsigned char>(text.utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned code = length == 1 ? lead : lead & (0x7Fu >> length);
    for (int k = 1; k < length; ++k)
      code = (code << 6) | (static_cast<unsigned char>(text.utf8[i + k]) & 0x3Fu);
    i += static_cast<std::size_t>(length);
    const ImFontGlyph* glyph = text.font->FindGlyph(static_cast<ImWchar>(code));
    if (glyph != nullptr && glyph->Visible) highest = std::min(highest, glyph->Y0);
  }
  return text.box.min.y - highest + text.font->FontSize * 0.5f;
}

bool inside(const Box& inner, const Box& outer, float slack = 0.0f) {
  return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
         inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

bool overlap(const Box& a, const Box& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// The smallest and the largest window the program opens with, offline and online: every item
// of the top bar whole, inside the window and apart from the others, the texts whole beside them.
TEST(TopBar, EveryItemIsWholeAndClickableAtTheSmallestAndTheFirstWindowSize) {
  struct Case {
    ImVec2 display;
    bool connected;
  };
  const Case cases[] = {
      {{950, 600}, false}, {{950, 600}, true}, {{1300, 900}, false}, {{1300, 900}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.display.x << "×" << c.display.y << (c.connected ? " online" : " offline"));
    FrameScene scene(c.display);
    scene.app.port_name = "/dev/ttyUSB0";
    if (c.connected) scene.connect();
    scene.settle();
    const Box window{ImVec2(0, 0), c.display};
    const char* plain = c.connected ? " Déconnecter " : " Connecter le Transceiver ";
    const char* power = c.connected ? "⏻ Éteindre" : "⏻ Allumer";
    const std::vector<std::string> labels = {"Configuration COM",
                                             "Gérer les Mémoires",
                                             "Réglages Gains",
                                             "Import/Export CSV",
                                             "Mini-Wiki / Info",
                                             "Spectre / Waterfall",
                                             power,
                                             plain};
    std::vector<Box> boxes;
    for (const std::string& label : labels) {
      const auto item = scene.ui.item(label);
      ASSERT_TRUE(item.has_value()) << label;
      EXPECT_TRUE(inside(item->box, window)) << label;
      for (const Box& other : boxes)
        EXPECT_FALSE(overlap(item->box, other)) << label;
      boxes.push_back(item->box);
    }
    const auto plain_box = scene.ui.item(plain)->box;
    const auto power_box = scene.ui.item(power)->box;
    // The connection buttons end at the right edge (8 points of margin), the plain one outermost.
    EXPECT_NEAR(plain_box.max.x, c.display.x - 8, 1.0f);
    EXPECT_LT(power_box.max.x, plain_box.min.x);

    // The plain button's caption is drawn whole, inside the button.
    const std::string caption = c.connected ? "Déconnecter" : "Connecter le Transceiver";
    const auto drawn_caption = scene.ui.drawn().find_text(caption);
    ASSERT_TRUE(drawn_caption.has_value());
    EXPECT_TRUE(inside(drawn_caption->box, plain_box));

    // The status is whole, left of the buttons, and so is the version.
    const std::string status =
        c.connected ? "ONLINE (/dev/ttyUSB0 @ 115200 bauds)" : "OFFLINE (Prêt sur /dev/ttyUSB0)";
    const auto drawn_status = scene.ui.drawn().find_text(status);
    ASSERT_TRUE(drawn_status.has_value());
    EXPECT_LT(drawn_status->box.max.x, power_box.min.x);
    EXPECT_TRUE(inside(drawn_status->box, window));
    const auto version = scene.ui.drawn().find_text("v15.03.0");
    ASSERT_TRUE(version.has_value());
    EXPECT_TRUE(inside(version->box, window));
    for (const Box& box : boxes)
      EXPECT_FALSE(overlap(version->box, box));

    // The main panel starts below the bar: nothing of the bar is covered.
    const auto vfo_title = scene.ui.drawn().find_text("ETAT DOUBLE VFO");
    ASSERT_TRUE(vfo_title.has_value());
    for (const Box& box : boxes)
      EXPECT_LT(box.max.y, vfo_title->box.min.y);
  }
}

// One row at the first window size: the buttons (22 points for the power button, one frame
// height for the plain ones), the lamp, the version and the status all share one centre line.
TEST(TopBar, ItemsAreCentredVertically) {
  FrameScene scene;
  scene.settle();
  const auto power = scene.ui.item("⏻ Allumer");
  ASSERT_TRUE(power.has_value());
  EXPECT_FLOAT_EQ(power->box.height(), 22.0f);
  const float centre = power->box.centre().y;
  for (const char* label :
       {"Configuration COM", "Gérer les Mémoires", "Réglages Gains", "Import/Export CSV",
        "Mini-Wiki / Info", "Spectre / Waterfall", " Connecter le Transceiver "}) {
    const auto item = scene.ui.item(label);
    ASSERT_TRUE(item.has_value()) << label;
    EXPECT_LT(item->box.height(), 22.0f) << label;
    EXPECT_NEAR(item->box.centre().y, centre, 0.5f) << label;
  }
  for (const char* text : {"v15.03.0", "OFFLINE (Prêt sur COM3)", "Connecter le Transceiver"}) {
    const auto drawn = scene.ui.drawn().find_text(text);
    ASSERT_TRUE(drawn.has_value()) << text;
    EXPECT_NEAR(line_centre(*drawn), centre, 1.0f) << text;
  }
  const auto lamp = scene.ui.drawn().colour_bounds(IM_COL32(229, 57, 53, 255),
                                                   Box{ImVec2(0, 0), ImVec2(1300, 40)});
  ASSERT_TRUE(lamp.has_value());
  EXPECT_NEAR(lamp->centre().y, centre, 0.5f);
}

// The VFO rows keep "actif" and "Activer" inside their frames at every window size, whichever
// VFO is active.
TEST(VfoRows, TheirRightEndsStayInsideTheRow) {
  struct Case {
    ImVec2 display;
    std::uint8_t active_vfo;
  };
  const Case cases[] = {{{950, 600}, 0}, {{950, 600}, 1}, {{1300, 900}, 0}, {{1300, 900}, 1}};
  constexpr ImU32 kActiveFill = IM_COL32(33, 33, 38, 255);
  constexpr ImU32 kIdleFill = IM_COL32(18, 18, 22, 255);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.display.x << "×" << c.display.y << ", VFO "
                                      << int(c.active_vfo) << " active");
    FrameScene scene(c.display);
    scene.app.active_vfo = c.active_vfo;
    scene.settle();
    const auto readout = scene.ui.drawn().find_text("MHz");
    const auto activer = scene.ui.item("Activer");
    const auto actif = scene.ui.drawn().find_text("actif");
    ASSERT_TRUE(readout && activer && actif);
    // The two rows lie in the left column, above the readout; each is filled in its own colour.
    const Box rows_area{ImVec2(0, 0), ImVec2(c.display.x / 3, readout->box.min.y)};
    const auto active_row = scene.ui.drawn().colour_bounds(kActiveFill, rows_area);
    const auto idle_row = scene.ui.drawn().colour_bounds(kIdleFill, rows_area);
    ASSERT_TRUE(active_row && idle_row);
    // Fills keep their solid colour half a point inside the frame's edge.
    EXPECT_TRUE(inside(activer->box, *idle_row, 0.5f));
    EXPECT_TRUE(inside(actif->box, *active_row, 0.5f));
    for (const auto& text : scene.ui.drawn().texts_in(*idle_row))
      EXPECT_FALSE(text.utf8 != "Activer" && overlap(text.box, activer->box)) << text.utf8;
  }
}

TEST(CommWindow, SpeedsAndPortsChangeOnlyWhileDisconnected) {
  FrameScene scene;
  scene.app.available_ports = {"/dev/ttyUSB0", "/dev/ttyACM0"};
  scene.app.show_comm_window = true;
  scene.settle();
  scene.click_combo("##baud_cb");
  scene.ui.click("9600", scene.whole_frame());
  EXPECT_EQ(scene.app.baud_rate, 9600u);
  scene.click_combo("##port_cb");
  scene.ui.click("/dev/ttyACM0", scene.whole_frame());
  EXPECT_EQ(scene.app.port_name, "/dev/ttyACM0");
  EXPECT_FALSE(scene.ui.drawn()
                   .find_text("Veuillez vous déconnecter pour modifier ces paramètres.")
                   .has_value());

  scene.connect();
  scene.app.show_comm_window = true;
  scene.settle();
  EXPECT_TRUE(scene.ui.drawn()
                  .find_text("Veuillez vous déconnecter pour modifier ces paramètres.")
                  .has_value());
  scene.click_combo("##baud_cb");
  EXPECT_FALSE(scene.ui.item("19200").has_value());
  EXPECT_EQ(scene.app.baud_rate, 9600u);
}

TEST(CommWindow, EmptyPortListSaysSo) {
  FrameScene scene;
  scene.app.show_comm_window = true;
  scene.settle();
  scene.click_combo("##port_cb");
  EXPECT_TRUE(scene.ui.drawn().find_text("Aucun port détecté.").has_value());
}

TEST(WikiWindow, ShowsTheFileInMonospaceAndReloadsItOnRequest) {
  FrameScene scene;
  scene.app.show_wiki_window = true;
  scene.settle();
  const auto title = scene.ui.drawn().find_text("VELTRONA - MINI WIKI");
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->font, scene.ui.fonts().mono_13);
  EXPECT_TRUE(scene.ui.drawn()
                  .find_text("(Modifiez le fichier \"info.txt\" de l'application pour éditer ce "
                             "texte)")
                  .has_value());

  ASSERT_TRUE(write_file(scene.dir / "info.txt", "Mes fréquences\n").ok());
  scene.settle();
  EXPECT_FALSE(scene.ui.drawn().find_text("Mes fréquences").has_value());
  scene.ui.click("Recharger info.txt", scene.whole_frame());
  scene.frame();
  EXPECT_TRUE(scene.ui.drawn().find_text("Mes fréquences").has_value());

  // A file that cannot be read leaves the shown text in place.
  std::filesystem::remove(scene.dir / "info.txt");
  scene.ui.click("Recharger info.txt", scene.whole_frame());
  scene.frame();
  EXPECT_EQ(scene.app.wiki_text, "Mes fréquences\n");
  EXPECT_FALSE(std::filesystem::exists(scene.dir / "info.txt"));
}

// The guide's long lines wrap inside the window's scrolling area: nothing is drawn beyond its
// right edge and every word of a long line is shown, left-aligned row under row.
TEST(WikiWindow, LongLinesWrapInsideTheScrollingArea) {
  FrameScene scene;
  scene.app.show_wiki_window = true;
  scene.ui.frames(3, scene.whole_frame());
  const auto reload = scene.ui.item("Recharger info.txt");
  ASSERT_TRUE(reload.has_value());
  // The window opens 540 points wide, with 8 points of padding each side.
  const float left = reload->box.min.x;
  const float right = left - 8 + 540 - 8;
  std::string shown;
  std::vector<DrawnText> rows;
  for (const DrawnText& text : scene.ui.drawn().texts()) {
    if (text.font != scene.ui.fonts().mono_13) continue;
    EXPECT_GE(text.box.min.x, left - 1) << text.utf8;
    EXPECT_LE(text.box.max.x, right + 1) << text.utf8;
    shown += text.utf8 + " ";
    rows.push_back(text);
  }
  for (const char* words : {"1. CONFIGURATION INITIALE", "(115200 bauds) et connectez.",
                            "flèches clavier pour fréquence/pas (STEP).", "le Toggle PTT.",
                            "automatique à l'heure UTC.", "vos mémoires complètes au format CSV."})
    EXPECT_NE(shown.find(words), std::string::npos) << words << " in " << shown;
  // The first line of the guide, sixty "=", still fits on one row.
  EXPECT_TRUE(scene.ui.drawn().find_text(std::string(60, '=')).has_value());
}

// One version: the window's title, the top bar's label and the mini-wiki's title.
TEST(Version, TheTitleTheBarAndTheGuideShowTheSameOne) {
  EXPECT_EQ(gui::kWindowTitle, "Veltrona --Ardelis-- - V15.03.0");
  FrameScene scene;
  scene.app.show_wiki_window = true;
  scene.settle();
  EXPECT_TRUE(scene.ui.drawn().find_text("v15.03.0").has_value());
  EXPECT_TRUE(scene.ui.drawn().find_text("Mini-Wiki - Guide d'Utilisation v15.03.0").has_value());
}

}  // namespace
}  // namespace veltrona::testing
