// The whole frame, laid out in the windowless harness: push-to-talk on the space bar, wheel
// and arrow tuning over the VFO card, the top bar's buttons, lamp and texts, and the
// communication window.
#include "veltrona/gui/frame_cycle.hpp"

#include <gtest/gtest.h>

#include <variant>

#include "../app/app_fixture.hpp"
#include "veltrona/files.hpp"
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

struct FrameScene {
  explicit FrameScene(ImVec2 display = ImVec2(1300, 900)) : ui(display) {}
  TempDir dir;
  app::ControllerApp app{environment_in(dir)};
  UiHarness ui;
  std::optional<FakeLink> link;

  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts()); };
  }
  void frame() { ui.frame(body()); }
  // A window that appears, or fits itself to its content, is drawn from its second frame on.
  void settle() { ui.frames(2, body()); }
  void connect() { link.emplace(app); }
  // Combo boxes give Dear ImGui no label to record: they are found by their id.
  void click_combo(const char* id) {
    const auto combo = ui.item(UiHarness::id_of("Paramètres de Communication", {id}));
    ASSERT_TRUE(combo.has_value()) << id;
    ui.click_at(combo->box.centre(), body());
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
  scene.ui.frames(30, scene.body());  // auto-repeat does not key again
  EXPECT_TRUE(scene.app.ptt_active);
  scene.ui.key_up(ImGuiKey_Space);
  scene.frame();
  EXPECT_FALSE(scene.app.ptt_active);
  EXPECT_EQ(scene.ptt_sent(), (std::vector<bool>{true, false}));
}

TEST(PushToTalk, LockedModeTogglesOnEveryPressAndRepeat) {
  FrameScene scene;
  scene.connect();
  scene.app.tx_lock = true;
  scene.ui.move_mouse(kOverMainPanel);
  scene.ui.press_key(ImGuiKey_Space, scene.body());
  EXPECT_TRUE(scene.app.ptt_active);
  scene.ui.press_key(ImGuiKey_Space, scene.body());
  EXPECT_FALSE(scene.app.ptt_active);
  EXPECT_EQ(scene.ptt_sent(), (std::vector<bool>{true, false}));

  // Held for a second: the first press, then one toggle per auto-repeat, at most one a frame.
  scene.ui.key_down(ImGuiKey_Space);
  int toggles = 0;
  for (int i = 0; i < 60; ++i) {
    const bool before = scene.app.ptt_active;
    scene.frame();
    toggles += before != scene.app.ptt_active ? 1 : 0;
  }
  scene.ui.key_up(ImGuiKey_Space);
  scene.frame();
  EXPECT_GT(toggles, 5);
  EXPECT_LT(toggles, 30);
  EXPECT_EQ(static_cast<int>(scene.ptt_sent().size()), toggles);
}

TEST(PushToTalk, NoKeyingWhileTypingOrWithThePointerOffTheWindow) {
  FrameScene scene;  // disconnected, so that the port field can be edited
  scene.app.show_comm_window = true;
  scene.app.port_name.clear();
  const auto before = scene.app.last_user_action;
  scene.settle();
  scene.ui.click("##port_manual", scene.body());
  scene.ui.type_text("/dev/ttyUSB0");
  scene.ui.press_key(ImGuiKey_Space, scene.body());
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
      scene.ui.frames(30, scene.body());  // auto-repeat presses too
      EXPECT_FALSE(scene.app.ptt_active);
      scene.ui.key_up(ImGuiKey_Space);
      scene.frame();
      scene.ui.press_key(ImGuiKey_Space, scene.body());
      EXPECT_FALSE(scene.app.ptt_active);
      EXPECT_TRUE(scene.ptt_sent().empty());
    }
  }
}

TEST(PushToTalk, CarrierIsReleasedWhereverTheKeyIsLetGo) {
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
      {"released while a text field has focus",
       [](FrameScene& s) {
         s.app.show_comm_window = true;
         s.settle();
         s.ui.click("##port_manual", s.body());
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
  scene.ui.press_key(ImGuiKey_UpArrow, scene.body());
  EXPECT_EQ(scene.app.frequency, 14'074'000u);

  scene.hover_vfo_card();
  scene.ui.wheel(3.0f);  // several notches in one frame: one step
  scene.frame();
  EXPECT_EQ(scene.app.frequency, 14'074'010u);
  scene.ui.wheel(-1.0f);
  scene.frame();
  EXPECT_EQ(scene.app.frequency, 14'074'000u);
  scene.ui.press_key(ImGuiKey_LeftArrow, scene.body());
  EXPECT_EQ(scene.app.vfo_step, 100u);
  scene.ui.press_key(ImGuiKey_UpArrow, scene.body());
  EXPECT_EQ(scene.app.frequency, 14'074'100u);
  scene.ui.press_key(ImGuiKey_RightArrow, scene.body());
  scene.ui.press_key(ImGuiKey_RightArrow, scene.body());
  scene.ui.press_key(ImGuiKey_RightArrow, scene.body());
  EXPECT_EQ(scene.app.vfo_step, 1u);
  scene.ui.press_key(ImGuiKey_DownArrow, scene.body());
  EXPECT_EQ(scene.app.frequency, 14'074'099u);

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
    scene.ui.press_key(c.key, scene.body());
    EXPECT_EQ(scene.app.vfo_step, c.step_after) << c.step;
  }

  FrameScene scene;
  scene.app.vfo_step = 5'000;
  scene.hover_vfo_card();
  scene.ui.press_key(ImGuiKey_UpArrow, scene.body());
  EXPECT_EQ(scene.app.frequency, 14'079'000u);
  scene.app.frequency = scene.app.frequency_a = 31'000;
  scene.ui.press_key(ImGuiKey_DownArrow, scene.body());
  EXPECT_EQ(scene.app.frequency, 30'000u);
  scene.app.vfo_step = 1'000'000;
  scene.ui.press_key(ImGuiKey_DownArrow, scene.body());
  EXPECT_EQ(scene.app.frequency, 30'000u);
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
    scene.ui.click(c.label, scene.body());
    EXPECT_TRUE(c.flag(scene.app)) << c.label;
    scene.ui.click(c.label, scene.body());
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
  scene.ui.click(" Déconnecter ", scene.body());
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

TEST(CommWindow, SpeedsAndPortsChangeOnlyWhileDisconnected) {
  FrameScene scene;
  scene.app.available_ports = {"/dev/ttyUSB0", "/dev/ttyACM0"};
  scene.app.show_comm_window = true;
  scene.settle();
  scene.click_combo("##baud_cb");
  scene.ui.click("9600", scene.body());
  EXPECT_EQ(scene.app.baud_rate, 9600u);
  scene.click_combo("##port_cb");
  scene.ui.click("/dev/ttyACM0", scene.body());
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
  scene.ui.click("Recharger info.txt", scene.body());
  scene.frame();
  EXPECT_TRUE(scene.ui.drawn().find_text("Mes fréquences").has_value());

  // A file that cannot be read leaves the shown text in place.
  std::filesystem::remove(scene.dir / "info.txt");
  scene.ui.click("Recharger info.txt", scene.body());
  scene.frame();
  EXPECT_EQ(scene.app.wiki_text, "Mes fréquences\n");
  EXPECT_FALSE(std::filesystem::exists(scene.dir / "info.txt"));
}

}  // namespace
}  // namespace veltrona::testing
