// Taking in the link's news at the start of a frame: the 500 ms hold-off, readings applied
// at once, the VFO switch, a lost link torn down, the download's status texts.
#include "veltrona/app/link_news.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app_fixture.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;
namespace ev = comm::event;

// A record whose link looks connected, with the worker's ends in the test's hands.
struct LinkedApp {
  // Declared before app so it exists when app is built from environment_in(dir). Members are
  // destroyed in reverse order, so it also outlives app.
  TempDir dir;
  app::ControllerApp app{environment_in(dir)};
  // Optional so that a test can reset it, which drops the sending end of the event channel, as
  // NoNewsAndAClosedChannelChangeNothing does.
  std::optional<Sender<comm::LinkEvent>> events;
  std::optional<Receiver<comm::RadioCommand>> commands;

  // Wires both channels by hand and marks the link connected, so take_link_news reads events with
  // no worker thread or serial port. The test keeps the sending end of events and the receiving
  // end of commands.
  LinkedApp() {
    auto [command_sender, command_receiver] = make_channel<comm::RadioCommand>();
    auto [event_sender, event_receiver] = make_channel<comm::LinkEvent>();
    app.link.command_sender.emplace(std::move(command_sender));
    app.link.event_receiver.emplace(std::move(event_receiver));
    app.link.connected = true;
    events.emplace(std::move(event_sender));
    commands.emplace(std::move(command_receiver));
  }
  void send(comm::LinkEvent event) { ASSERT_TRUE(events->send(std::move(event))); }
  // Sets last_user_action to since before now and runs one frame's intake at that same now, so
  // since alone decides whether the frame falls inside the hold-off. For example, 300 ms is inside
  // the 500 ms hold-off, while 600 ms and 1 s are outside it. Returns what take_link_news returns:
  // whether something shown changed.
  bool frame_after_user_action(std::chrono::milliseconds since) {
    const auto now = app::Clock::now();
    app.last_user_action = now - since;
    return app::take_link_news(app, now);
  }
  // Writes one schedule row straight into the memories database in the test's directory, so that a
  // later frequency report can find it as a nearby station.
  void add_station(std::uint64_t hz, const char* name) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "memories.db").c_str(), &db), SQLITE_OK);
    const std::string sql =
        "INSERT INTO eibi (frequency, station, time, language, target) "
        "VALUES (" +
        std::to_string(hz) + ", '" + name + "', '0000-2400', 'F', 'Eu')";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
};

// Setting reports that arrive 300 ms after the user acted are thrown away, not kept for later.
// That is why the second batch has to send them again before they land at 600 ms.
TEST(LinkNews, SettingReportsAreDroppedDuringTheHoldOff) {
  LinkedApp linked;
  linked.add_station(7'100'000, "Radio Test");
  linked.send(ev::Frequency{7'100'000});
  linked.send(ev::AfGain{10});
  linked.send(ev::Mode{Mode::Cw, 2, true});
  EXPECT_FALSE(linked.frame_after_user_action(300ms)) << "dropped reports change nothing shown";
  // Still the record's defaults: 14.074 MHz, AF gain 60, USB.
  EXPECT_EQ(linked.app.vfo().frequency, 14'074'000u);
  EXPECT_EQ(linked.app.af_gain, 60);
  EXPECT_EQ(linked.app.vfo().mode, Mode::Usb);

  // Two frequency reports arrive in one frame, and the later one, 7.1 MHz, is the one kept.
  linked.send(ev::Frequency{7'090'000});
  linked.send(ev::Frequency{7'100'000});
  linked.send(ev::AfGain{10});
  linked.send(ev::Mode{Mode::Cw, 2, true});
  EXPECT_TRUE(linked.frame_after_user_action(600ms));
  EXPECT_EQ(linked.app.vfo().frequency, 7'100'000u);
  // vfo() and vfos[0] both show the report, since A stays the active VFO in this test.
  EXPECT_EQ(linked.app.vfos[0].frequency, 7'100'000u);
  EXPECT_EQ(linked.app.af_gain, 10);
  EXPECT_EQ(linked.app.vfos[0].mode, Mode::Cw);
  EXPECT_EQ(linked.app.vfo().filter, 2);
  EXPECT_TRUE(linked.app.vfos[0].data_mode);
  // The station lists follow the reported frequency.
  ASSERT_EQ(linked.app.nearby_stations.size(), 1u);
  EXPECT_EQ(linked.app.nearby_stations[0].station, "Radio Test");
}

// Meter, transmit and scope news is taken in even 0 ms after the user's action, well inside the
// hold-off. The test pairs meter 0x02 with s_meter, 0x11 with po_meter, 0x12 with swr, 0x13 with
// alc and 0x14 with comp; 0x07 is checked against none of them.
TEST(LinkNews, ReadingsAreAppliedEvenDuringTheHoldOff) {
  LinkedApp linked;
  linked.send(ev::Meter{0x02, 120});
  linked.send(ev::Meter{0x11, 200});
  linked.send(ev::Meter{0x12, 30});
  linked.send(ev::Meter{0x13, 40});
  linked.send(ev::Meter{0x14, 50});
  linked.send(ev::Meter{0x07, 99});
  linked.send(ev::Transmitting{true});
  linked.send(ev::Scope{comm::ScopeSweep(475, 90)});
  linked.frame_after_user_action(0ms);
  EXPECT_EQ(linked.app.s_meter, 120);
  EXPECT_EQ(linked.app.po_meter, 200);
  EXPECT_EQ(linked.app.swr_meter, 30);
  EXPECT_EQ(linked.app.alc_meter, 40);
  EXPECT_EQ(linked.app.comp_meter, 50);
  EXPECT_TRUE(linked.app.ptt_active);
  // The sweep lands as one history entry.
  EXPECT_EQ(linked.app.scope.history.size(), 1u);
}

// Switching to VFO B makes vfo() show B's own stored frequency, mode and filter. The station list
// is not looked up again, so Radio B at B's 7.1 MHz stays out of it.
TEST(LinkNews, ActiveVfoCopiesTheOtherSetWithoutRefreshingStations) {
  LinkedApp linked;
  linked.app.vfos[1].frequency = 7'100'000;
  linked.app.vfos[1].mode = Mode::Lsb;
  linked.app.vfos[1].filter = 3;
  linked.add_station(7'100'000, "Radio B");
  linked.send(ev::ActiveVfo{1});
  linked.frame_after_user_action(1s);
  EXPECT_EQ(linked.app.active_vfo, 1);
  EXPECT_EQ(linked.app.vfo().frequency, 7'100'000u);
  EXPECT_EQ(linked.app.vfo().mode, Mode::Lsb);
  EXPECT_EQ(linked.app.vfo().filter, 3);
  EXPECT_TRUE(linked.app.nearby_stations.empty());

  // Later reports land in the B set.
  linked.send(ev::Frequency{7'105'000});
  // After the switch, a frequency report updates vfos[1] and leaves A at its default.
  linked.frame_after_user_action(1s);
  EXPECT_EQ(linked.app.vfos[1].frequency, 7'105'000u);
  EXPECT_EQ(linked.app.vfos[0].frequency, 14'074'000u);
}

// Of two LinkLost events in one frame, the status shows the last message. The link is torn down
// within that same take_link_news call.
TEST(LinkNews, LinkLostTearsTheLinkDownInTheSameFrame) {
  LinkedApp linked;
  linked.send(ev::LinkLost{"first"});
  linked.send(ev::LinkLost{"Liaison CAT perdue : l'émetteur ne répond plus"});
  linked.frame_after_user_action(1s);
  EXPECT_FALSE(linked.app.connected());
  EXPECT_FALSE(linked.app.link.command_sender.has_value());
  EXPECT_FALSE(linked.app.link.event_receiver.has_value());
  EXPECT_EQ(linked.app.status_text, "Liaison CAT perdue : l'émetteur ne répond plus");
  // The stop flag is set for the worker side to see.
  EXPECT_TRUE(linked.app.link.link_stop_flag->load());
  // The worker's side sees the interface gone.
  EXPECT_FALSE(linked.events->receiver_alive());
}

// An empty channel, and a channel whose sender is gone, both leave the record untouched. A closed
// channel on its own is not taken as a lost link, so connected() stays true.
TEST(LinkNews, NoNewsAndAClosedChannelChangeNothing) {
  LinkedApp linked;
  EXPECT_FALSE(linked.frame_after_user_action(1s));
  linked.events.reset();  // the worker ended without a word
  EXPECT_FALSE(linked.frame_after_user_action(1s));
  EXPECT_TRUE(linked.app.connected());
}

// Only news that changes something on screen asks for a frame: the radio repeats its S-meter
// reading and transmit state many times a second.
TEST(LinkNews, OnlyNewsThatChangesWhatIsShownAsksForAFrame) {
  // changes is what the first frame after sending the events must return.
  struct Case {
    const char* what;
    std::vector<comm::LinkEvent> events;
    bool changes;
  };
  // The record as the previous frame left it: S 120, receiving, AF 60, USB filter 1 on A.
  std::vector<Case> cases;
  cases.push_back({"same S-meter reading", {ev::Meter{0x02, 120}}, false});
  cases.push_back({"S-meter one step up", {ev::Meter{0x02, 121}}, true});
  cases.push_back({"unknown meter", {ev::Meter{0x07, 9}}, false});
  cases.push_back({"same transmit state", {ev::Transmitting{false}}, false});
  cases.push_back({"transmitting", {ev::Transmitting{true}}, true});
  cases.push_back({"same AF gain", {ev::AfGain{60}}, false});
  cases.push_back({"AF gain", {ev::AfGain{61}}, true});
  cases.push_back({"same frequency", {ev::Frequency{14'074'000}}, false});
  cases.push_back({"frequency", {ev::Frequency{14'074'010}}, true});
  cases.push_back({"same mode", {ev::Mode{Mode::Usb, 1, false}}, false});
  cases.push_back({"data mode only", {ev::Mode{Mode::Usb, 1, true}}, true});
  cases.push_back({"same VFO", {ev::ActiveVfo{0}}, false});
  cases.push_back({"other VFO", {ev::ActiveVfo{1}}, true});
  // Both repeats alone would return false; the SWR reading in the third event is what makes the
  // frame count.
  cases.push_back({"repeats, then one change",
                   {ev::Meter{0x02, 120}, ev::Transmitting{false}, ev::Meter{0x12, 3}},
                   true});
  // A change counts even when a later event in the same frame puts the value back: S 130 then 120
  // still asks for a frame.
  cases.push_back(
      {"change and back within one frame", {ev::Meter{0x02, 130}, ev::Meter{0x02, 120}}, true});
  // With scope_show_window left at its default, a sweep asks for no frame; the next two tests
  // cover when it does.
  cases.push_back({"sweep, scope window closed", {ev::Scope{comm::ScopeSweep(475, 80)}}, false});
  cases.push_back({"lost link", {ev::LinkLost{"Liaison série perdue : EIO"}}, true});
  for (const Case& c : cases) {
    LinkedApp linked;
    // S 120 makes the first case a repeat of the current reading, and 7 MHz on B makes switching
    // to VFO 1 change the frequency shown.
    linked.app.s_meter = 120;
    linked.app.vfos[1].frequency = 7'000'000;
    for (const comm::LinkEvent& event : c.events)
      linked.send(event);
    // The second frame, with nothing sent, must return false. This shows that the first frame took
    // in each case's news in full.
    EXPECT_EQ(linked.frame_after_user_action(1s), c.changes) << c.what;
    EXPECT_FALSE(linked.frame_after_user_action(1s)) << c.what << ": nothing left pending";
  }
}

// A sweep always goes into the history, but it counts as a change only once scope_show_window is
// set.
TEST(LinkNews, SweepsAreAChangeOnlyWhileTheScopeWindowShowsThem) {
  LinkedApp linked;
  linked.send(ev::Scope{comm::ScopeSweep(475, 80)});
  EXPECT_FALSE(linked.frame_after_user_action(1s));
  EXPECT_EQ(linked.app.scope.history.size(), 1u) << "the history takes the sweep anyway";
  linked.app.scope.scope_show_window = true;
  linked.send(ev::Scope{comm::ScopeSweep(475, 80)});
  EXPECT_TRUE(linked.frame_after_user_action(1s));
}

// The scope is on screen in the floating window, or in the main window's band when the last
// frame laid it out; a placement that leaves a place out hides it there.
TEST(LinkNews, SweepsAreAChangeOnlyWhereTheScopeIsOnScreen) {
  using Placement = scope::ScopePlacement;
  // band_laid_out sets shown_in_main_window, which records whether the last frame laid out the
  // scope band in the main window.
  struct Case {
    const char* what;
    Placement placement;
    bool window_open;
    bool band_laid_out;
    bool news;
  };
  // Traced example: MainWindow placement with the floating window open but no band laid out gives
  // no news. The open window does not count when the placement leaves it out, and FloatingWindow
  // likewise ignores a laid-out band.
  const Case cases[] = {
      {"both places allowed, neither shows", Placement::Both, false, false, false},
      {"only the band shows", Placement::Both, false, true, true},
      {"only the floating window shows", Placement::Both, true, false, true},
      {"main window only, its band shows", Placement::MainWindow, false, true, true},
      {"main window only, no room for the band", Placement::MainWindow, true, false, false},
      {"floating window only, closed", Placement::FloatingWindow, false, true, false},
      {"floating window only, open", Placement::FloatingWindow, true, false, true},
  };
  for (const Case& c : cases) {
    LinkedApp linked;
    linked.app.scope.scope_placement = c.placement;
    linked.app.scope.scope_show_window = c.window_open;
    linked.app.scope.shown_in_main_window = c.band_laid_out;
    linked.send(ev::Scope{comm::ScopeSweep(475, 80)});
    EXPECT_EQ(linked.frame_after_user_action(1s), c.news) << c.what;
    EXPECT_EQ(linked.app.scope.history.size(), 1u) << c.what << ": the history takes it anyway";
  }
}

// A repeated frequency still reruns the station lookup. The first report finds the newly added
// station at 14.0745 MHz and counts as a change although the frequency is the default. The second
// report finds the same list and returns false.
TEST(LinkNews, TheSameFrequencyRefreshesTheListsAndCountsOnlyWhenTheyChange) {
  LinkedApp linked;
  EXPECT_TRUE(linked.app.nearby_stations.empty());
  linked.add_station(14'074'500, "Radio Nouvelle");
  linked.send(ev::Frequency{14'074'000});
  EXPECT_TRUE(linked.frame_after_user_action(1s)) << "the list now shows the new station";
  ASSERT_EQ(linked.app.nearby_stations.size(), 1u);
  linked.send(ev::Frequency{14'074'000});
  EXPECT_FALSE(linked.frame_after_user_action(1s));
}

// Two queued status texts are shown one per frame, in order, and each of those frames returns
// true. The second text stays queued until the next frame.
TEST(LinkNews, OneStatusTextPerFrame) {
  LinkedApp linked;
  auto [sender, receiver] = make_channel<std::string>();
  linked.app.status_receiver.emplace(std::move(receiver));
  ASSERT_TRUE(sender.send("Téléchargement de la base EiBi (A26)..."));
  ASSERT_TRUE(sender.send("Importation dans SQLite (Transaction)..."));
  EXPECT_TRUE(linked.frame_after_user_action(1s));
  EXPECT_EQ(linked.app.status_text, "Téléchargement de la base EiBi (A26)...");
  EXPECT_TRUE(linked.frame_after_user_action(1s));
  EXPECT_EQ(linked.app.status_text, "Importation dans SQLite (Transaction)...");
}

}  // namespace
}  // namespace veltrona::testing
