// The "STATIONS PROBABLES" card and the "EIBI" tab in the harness: nearby memories and
// schedule rows with their on-air marks, the order of recalls, tuning in AM, the search line,
// the web search button through a stand-in opener, and the download button's return.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <variant>

#include "station_scene.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/files.hpp"
#include "veltrona/gui/cards/eibi_tab.hpp"
#include "veltrona/gui/cards/station_card.hpp"

namespace veltrona::testing {
namespace {

namespace cmd = comm::command;
using namespace std::chrono_literals;

// A PanelScene at 1300 by 900 with drawers for the station card and the EIBI tab and a schedule
// importer. Each case builds its own scene, so no database rows, frequency or UTC time carry over
// between cases.
struct FinderScene : PanelScene {
  // The opener name becomes the app's browser opener. The web search test passes its own name and
  // then puts a script of that name first on PATH.
  explicit FinderScene(const char* opener = "veltrona-test-no-browser")
      : PanelScene(ImVec2(1300, 900), opener) {}
  UiHarness::Body card() {
    // The body reads the scene's app and utc anew on every frame, through the PanelContext that
    // in_window builds, so a change to utc made after this call still shows on the next frame.
    return in_window([](const gui::PanelContext& c) { gui::draw_station_card(c, 600.0f); });
  }
  UiHarness::Body tab() { return in_window(gui::draw_eibi_tab); }
  // A failed import fails the test, but ASSERT_TRUE returns only from this helper, so the caller
  // goes on.
  void schedule(std::string_view lines) {
    ASSERT_TRUE(database::import_schedule(app.database, lines).ok());
    // The lists are rebuilt after the import so that the card and the tab see the new rows.
    app.refresh_station_lists();
  }
};

// No memory or schedule is added here, so the listed row must come from the app's starting
// memories.
TEST(StationCard, NearbyMemoryWithinTwoKilohertzEvenWithoutSchedule) {
  struct Case {
    std::int64_t tuned;
    bool listed;
  };
  // The cases are 5,960,000 Hz exactly, 5,962,000 Hz (2,000 Hz off, still listed) and 5,962,001 Hz
  // (2,001 Hz off, gone). So the ±2 kHz window includes its edge.
  for (const Case c : {Case{5'960'000, true}, Case{5'962'000, true}, Case{5'962'001, false}}) {
    SCOPED_TRACE(c.tuned);
    FinderScene scene;
    // With {7, 5} the heading reads UTC 07:05.
    scene.utc = {7, 5};
    scene.app.set_frequency(c.tuned);
    scene.ui.frames(2, scene.card());
    EXPECT_EQ(scene.text_holding("The Mighty KBC").has_value(), c.listed);
    EXPECT_EQ(scene.text_box("Aucune station à ±2 kHz.").has_value(), !c.listed);
    const auto heading = scene.ui.drawn().find_text("STATIONS PROBABLES (UTC 07:05)");
    ASSERT_TRUE(heading.has_value());
    EXPECT_EQ(heading->colour, IM_COL32(100, 200, 255, 255));
    if (c.listed) {
      EXPECT_EQ(scene.ui.drawn().find_text("★ MEM")->colour, IM_COL32(100, 200, 255, 255));
      // The row's highlight is compared in premultiplied form, within 1 per channel.
      EXPECT_TRUE(drew_premultiplied(scene.ui.drawn(), *scene.row_band("The Mighty KBC"),
                                     {25, 60, 79, 20}));
    }
  }
}

// The station block honours the days a line names: a weekday broadcast is dark on Saturday.
TEST(StationCard, OnAirMarkHonoursTheDaysOfTheLine) {
  using namespace std::chrono;
  for (const auto& [date, on_air] : {std::pair{2026y / June / 12, true},      // Friday
                                     std::pair{2026y / June / 13, false}}) {  // Saturday
    FinderScene scene;
    // 14:15 lies inside 1400-1430 on both dates, so only the Mo-Fr day field decides the mark.
    scene.schedule("kHz\n639;1400-1430;Mo-Fr;G;BBC;A;ME;/CYP;1;;\n");
    scene.app.set_frequency(639'000);
    scene.utc = {14, 15, date};
    scene.ui.frames(2, scene.card());
    EXPECT_TRUE(scene.ui.drawn().find_text(on_air ? "●" : "○").has_value());
  }
}

// The search speaks the display's MHz, and its results say when, what and whether on air,
// and how many the list leaves out.
TEST(EibiTab, SearchInMegahertzShowsTheDetailsAndSaysWhenTheListIsCut) {
  FinderScene scene;
  // One row at 7420 kHz, then 63 Crowd rows spread over 9410 to 9419 kHz by i % 10.
  std::string lines = "kHz\n7420;1300-1400;;;Night Owl Radio;E;Eu\n";
  for (int i = 0; i < 63; ++i)
    lines += std::to_string(9410 + i % 10) + ";0000-2400;;;Crowd " + std::to_string(i) + ";F;Af\n";
  scene.schedule(lines);
  scene.utc = {13, 30};
  // A comma-decimal MHz entry: 7,42 matches the 7420 kHz row and none of the Crowd rows. 13:30
  // falls inside 1300-1400, so that row is drawn on air in green.
  scene.app.station_search = "7,42";
  scene.app.refresh_station_lists();
  scene.ui.frames(2, scene.tab());
  ASSERT_EQ(scene.app.station_results.size(), 1u);
  EXPECT_TRUE(scene.text_holding("[1300-1400] E → Eu").has_value());
  EXPECT_EQ(scene.ui.drawn().find_text("●")->colour, IM_COL32(0, 255, 0, 255));
  // With a single result, no cut notice is drawn.
  EXPECT_FALSE(scene.text_holding("premiers sur").has_value());

  scene.app.station_search = "crowd";
  scene.app.refresh_station_lists();
  scene.ui.frames(2, scene.tab());
  // All 63 Crowd rows match, and the list is cut to the first 50, with the notice giving both
  // counts.
  EXPECT_EQ(scene.app.station_results.size(), 50u);
  EXPECT_TRUE(scene.text_holding("50 premiers sur 63").has_value());
}

TEST(StationCard, OnAirMarkFollowsTheUtcTimeAcrossMidnight) {
  struct Case {
    gui::UtcTimeOfDay utc;
    bool on_air;
  };
  // 23:30 and 01:00 fall inside 2200-0200, which wraps past midnight. 12:00 falls outside it.
  for (const Case c : {Case{{23, 30}, true}, Case{{1, 0}, true}, Case{{12, 0}, false}}) {
    SCOPED_TRACE(c.utc.hour);
    FinderScene scene;
    scene.schedule("kHz\n7420;2200-0200;;;Night Owl Radio;E;Eu\n");
    scene.app.set_frequency(7'420'000);
    scene.utc = c.utc;
    scene.ui.frames(2, scene.card());
    const auto mark = scene.ui.drawn().find_text(c.on_air ? "●" : "○");
    ASSERT_TRUE(mark.has_value());
    EXPECT_EQ(mark->colour, c.on_air ? IM_COL32(0, 255, 0, 255) : IM_COL32(160, 160, 160, 255));
    // The time range stays yellow whether the row is on air or not.
    EXPECT_EQ(scene.ui.drawn().find_text("[2200-0200]")->colour, IM_COL32(255, 255, 0, 255));
    const auto name = scene.ui.drawn().find_text("Night Owl Radio");
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->colour, c.on_air ? IM_COL32(255, 255, 255, 255) : IM_COL32(160, 160, 160, 255));
    // The row band is tinted only while the station is on air.
    EXPECT_EQ(
        drew_premultiplied(scene.ui.drawn(), *scene.row_band("Night Owl Radio"), {15, 53, 17, 45}),
        c.on_air);
  }
}

TEST(StationCard, ScheduleClickTunesInAmKeepingFilterAndData) {
  FinderScene scene;
  scene.schedule("kHz\n7420;0000-2400;;;Tune Here;E;Eu\n");
  // Tuned 1 kHz off 7420 kHz, inside the ±2 kHz window, and in USB, so the click must change both
  // the frequency and the mode.
  scene.app.set_frequency(7'421'000);
  scene.app.vfo().mode = Mode::Usb;
  scene.app.vfo().filter = 3;
  scene.app.vfo().data_mode = true;
  // The link is connected before the click so that the commands it sends are recorded for drain().
  scene.connect();
  scene.ui.frames(2, scene.card());
  scene.ui.click_at(scene.text_holding("Tune Here")->box.centre(), scene.card());
  EXPECT_EQ(scene.app.vfo().frequency, 7'420'000u);
  EXPECT_EQ(scene.app.vfo().mode, Mode::Am);
  EXPECT_EQ(scene.app.vfo().filter, 3);
  EXPECT_TRUE(scene.app.vfo().data_mode);
  const auto sent = scene.link->drain();
  // Three commands in order: frequency, then AM carrying the kept filter 3, then the data mode.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(std::get<cmd::SetFrequency>(sent[0]).hz, 7'420'000u);
  EXPECT_EQ(std::get<cmd::SetMode>(sent[1]).mode, Mode::Am);
  EXPECT_EQ(std::get<cmd::SetMode>(sent[1]).filter, 3);
  EXPECT_TRUE(std::get<cmd::SetDataMode>(sent[2]).on);
}

TEST(StationCard, WebSearchButtonHandsTheEncodedAddressToTheOpener) {
  FinderScene scene("veltrona-stand-in-opener");
  TempDir bin;
  const auto script = bin / "veltrona-stand-in-opener";
  // The script writes its first argument to address.part and then renames it to address. So a file
  // named address only ever appears whole.
  std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/address.part\" && "
                           "mv \"$(dirname \"$0\")/address.part\" \"$(dirname \"$0\")/address\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.path().string() + ":" + saved_path).c_str(), 1);

  // At 2,182,000 Hz the starting memories list the Détresse Marine row.
  scene.app.set_frequency(2'182'000);
  scene.ui.frames(2, scene.card());
  const auto band = scene.row_band("Détresse Marine");
  ASSERT_TRUE(band.has_value());
  std::optional<ItemRecord> info;
  // The ℹ button chosen is the one whose centre lies in that row's band, since other rows may show
  // their own ℹ buttons.
  for (const auto& item : scene.ui.items_labelled("ℹ"))
    if (band->contains(item.box.centre())) info = item;
  ASSERT_TRUE(info.has_value());
  scene.ui.move_mouse(info->box.centre());
  // Forty frames of hovering give the tooltip time to appear.
  scene.ui.frames(40, scene.card());
  EXPECT_TRUE(scene.text_box("Rechercher la station sur Google").has_value());
  scene.ui.click_at(info->box.centre(), scene.card());

  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // Frames are not drawn here. The loop waits, for up to 30 s, until reap() reports nothing left,
  // and PATH is restored before the file is read.
  while (scene.app.browser.reap() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  ::setenv("PATH", saved_path.c_str(), 1);
  const auto address = read_file(bin / "address");
  ASSERT_TRUE(address.ok());
  // In the address, é becomes %C3%A9, spaces become +, the parentheses become %28 and %29 and the
  // apostrophe becomes %27, with the frequency in kHz after the name.
  EXPECT_EQ(*address,
            "https://www.google.com/search?q="
            "D%C3%A9tresse+Marine+%28Fr%C3%A9q+d%27appel+mondiale%29+2182+kHz");
}

TEST(EibiTab, SearchRunsOnTheButtonOrEnterNotOnTyping) {
  FinderScene scene;
  scene.schedule(
      "kHz\n6070;0000-2400;;;Channel Test;E;Eu\n6075;0000-2400;;;Other;E;Eu\n"
      "9410;0000-2400;;;BBC World;E;Eu\n");
  scene.app.set_frequency(6'070'000);
  const auto body = scene.tab();
  scene.ui.frames(2, body);
  EXPECT_EQ(scene.app.station_results.size(), 2u);
  EXPECT_TRUE(scene.text_box("06.070").has_value());

  // Typing alone leaves the two results from the tuned frequency in place. Only Enter runs the
  // search for bbc.
  scene.ui.type_into("##station_search", "bbc", body);
  scene.ui.frames(2, body);
  EXPECT_EQ(scene.app.station_results.size(), 2u) << "typing alone searched";
  scene.ui.press_key(ImGuiKey_Enter, body);
  ASSERT_EQ(scene.app.station_results.size(), 1u);
  EXPECT_EQ(scene.app.station_results.front().station, "BBC World");

  // The search text is set directly, and the 🔍 button runs the search.
  scene.app.station_search = "6075";
  scene.ui.click("🔍", body);
  ASSERT_EQ(scene.app.station_results.size(), 2u);

  scene.connect();
  scene.ui.frame(body);
  scene.ui.click_at(scene.text_box("Other")->centre(), body);
  EXPECT_EQ(scene.app.vfo().frequency, 6'075'000u);
  EXPECT_EQ(scene.app.vfo().mode, Mode::Am);
  // A click on a tab row sends the same three tuning commands as a click on a card row.
  EXPECT_EQ(scene.link->drain().size(), 3u);
}

TEST(EibiTab, DownloadButtonComesBackOnceTheDownloadHasEnded) {
  FinderScene scene;  // the schedule server is a closed loopback port: the download fails
  // The frame cycle's intake of the progress texts, then the tab.
  const auto body = scene.in_window([](const gui::PanelContext& c) {
    // The link news is taken in before the tab is drawn, so each frame shows the latest progress
    // text.
    app::take_link_news(c.app, app::Clock::now());
    gui::draw_eibi_tab(c);
  });
  scene.ui.frames(2, body);
  ASSERT_TRUE(scene.ui.item("📥 Télécharger").has_value());
  // A second attempt checks that the returned button starts a new download.
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    scene.ui.click("📥 Télécharger", body);
    EXPECT_TRUE(scene.app.eibi_download_running());
    std::vector<std::string> texts;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (scene.app.eibi_download_running() && std::chrono::steady_clock::now() < deadline) {
      scene.ui.frame(body);
      // Only changes of the status text are kept, so texts.back() holds the last one.
      if (texts.empty() || texts.back() != scene.app.status_text)
        texts.push_back(scene.app.status_text);
      if (scene.app.eibi_download_running()) {
        EXPECT_FALSE(scene.ui.item("📥 Télécharger").has_value());
        EXPECT_TRUE(scene.ui.item("##eibi_download").has_value());  // the spinner
      }
      std::this_thread::sleep_for(5ms);
    }
    ASSERT_FALSE(scene.app.eibi_download_running());
    ASSERT_FALSE(texts.empty());
    // rfind with position 0 checks for a prefix: the last text must begin with the network error.
    EXPECT_EQ(texts.back().rfind("Erreur réseau : ", 0), 0u) << texts.back();
    // One more frame is needed to draw the tab in its ended state before the button is looked for.
    scene.ui.frame(body);
    EXPECT_TRUE(scene.ui.item("📥 Télécharger").has_value());
    EXPECT_FALSE(scene.ui.item("##eibi_download").has_value());
  }
}

}  // namespace
}  // namespace veltrona::testing
