// The schedule as the EiBi server publishes it, downloaded from a loopback server through the
// notebook's EIBI tab while connected to the simulated IC-7300: the progress texts in the
// window, the station block filled in for the tuned frequency, a search, and a result that
// tunes the radio there in AM.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "loopback_http_server.hpp"
#include "radio_journey.hpp"
#include "support/eibi_fixture.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;
using database::testing::LoopbackHttpServer;
using database::testing::ServeReply;

std::string published_schedule() {
  std::ifstream in(eibi_fixture("sked-a26.csv"), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool drawn_holding(const UiHarness& ui, const std::string& part) {
  for (const DrawnText& text : ui.drawn().texts())
    if (text.utf8.find(part) != std::string::npos) return true;
  return false;
}

TEST(EibiJourney, DownloadedScheduleFillsTheStationBlockAndAResultTunesTheRadioInAm) {
  const std::string body = published_schedule();
  ASSERT_GT(body.size(), 100'000u);
  LoopbackHttpServer server(ServeReply{200, body});
  RadioJourney journey([&](app::AppEnvironment& env) {
    env.eibi_server.source = "http://127.0.0.1:" + std::to_string(server.port()) + "/dx/";
  });
  ASSERT_NE(journey.radio, nullptr);
  auto& app = journey.app;
  auto& ui = journey.ui;
  app.port_name = journey.radio->port_path();
  ASSERT_TRUE(app.start_link());
  ASSERT_TRUE(journey.radio->wait_for_log([](const auto& log) { return log.size() >= 30; }, 5s));
  app.set_frequency(7'420'000);
  ui.frames(2, journey.body());
  ASSERT_TRUE(drawn_holding(ui, "Aucune station à ±2 kHz."));

  ui.click("EIBI###tab_eibi", journey.body());
  ui.click("📥 Télécharger", journey.body());
  // Every text the download sends gets a frame of its own in the window.
  std::set<std::string> shown;
  const auto note_shown = [&] {
    for (const DrawnText& text : ui.drawn().texts())
      if (text.utf8.starts_with("Téléchargement") || text.utf8.starts_with("Importation") ||
          text.utf8.starts_with("Succès") || text.utf8.starts_with("Erreur"))
        shown.insert(text.utf8);
  };
  ASSERT_TRUE(journey.frames_until([&] {
    note_shown();
    return !app.eibi_download_running() && drawn_holding(ui, "Succès");
  })) << app.status_text;
  // The season's name follows today's date; the server gives the same file whatever its name.
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const std::string& text) {
    return text.starts_with("Téléchargement de la base EiBi (") && text.ends_with(")...");
  }));
  EXPECT_TRUE(shown.contains("Importation dans SQLite (Transaction)..."));
  EXPECT_FALSE(app.status_is_error);
  EXPECT_TRUE(app.status_text.starts_with("Succès ! ")) << app.status_text;

  // The station block shows the broadcasters of 7 420 kHz as soon as the schedule is in.
  ui.frames(2, journey.body());
  EXPECT_TRUE(drawn_holding(ui, "PBS Nei Menggu"));
  EXPECT_TRUE(drawn_holding(ui, "China Radio Int."));
  EXPECT_FALSE(drawn_holding(ui, "Aucune station à ±2 kHz."));

  ui.type_into("##station_search", "rebelde", journey.body());
  ui.click("🔍", journey.body());
  ui.frames(1, journey.body());
  const auto result = ui.drawn().find_text("05.025");
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(drawn_holding(ui, "Radio Rebelde"));
  ui.click_at(result->box.centre(), journey.body());

  EXPECT_EQ(app.vfo().frequency, 5'025'000u);
  EXPECT_EQ(app.vfo().mode, Mode::Am);
  EXPECT_TRUE(journey.radio_received({0x05, 0x00, 0x50, 0x02, 0x05, 0x00}));  // 5 025 000 Hz
  EXPECT_TRUE(journey.frames_until([&] {
    const auto state = journey.radio->state();
    return state.active().frequency_hz == 5'025'000u && state.active().mode_code == 0x02;  // AM
  }));
  app.stop_link();
}

// The frames the program asks for, and those alone: when the earliest request falls due.
class RequestedFrames {
 public:
  RepaintHandle handle() {
    return RepaintHandle([state = state_](std::chrono::milliseconds delay) {
      std::lock_guard lock(state->mutex);
      const auto due = std::chrono::steady_clock::now() + delay;
      if (!state->due || due < *state->due) state->due = due;
    });
  }
  // Runs each requested frame as it falls due until `done` or 10 s.
  bool run_until(UiHarness& ui, const UiHarness::Body& body, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      bool due = false;
      {
        std::lock_guard lock(state_->mutex);
        if (state_->due && *state_->due <= std::chrono::steady_clock::now()) {
          state_->due.reset();
          due = true;
        }
      }
      if (due) {
        ui.frame(body);
        if (done()) return true;
      } else {
        std::this_thread::sleep_for(2ms);
      }
    }
    return false;
  }

 private:
  struct State {
    std::mutex mutex;
    std::optional<std::chrono::steady_clock::time_point> due;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// Nobody touches the mouse once the download has been asked for: the finished download must
// bring the filled lists to the screen by the frames it asks for itself.
TEST(EibiJourney, AFinishedDownloadShowsTheStationsWithoutAnyInput) {
  LoopbackHttpServer server(ServeReply{200, published_schedule()});
  RequestedFrames frames;
  RadioJourney journey([&](app::AppEnvironment& env) {
    env.eibi_server.source = "http://127.0.0.1:" + std::to_string(server.port()) + "/dx/";
    env.repaint = frames.handle();
  });
  auto& app = journey.app;
  auto& ui = journey.ui;
  // One memory nearby: the block's list is drawn one row high before the schedule comes.
  ASSERT_TRUE(app.database.insert_memory({0, "Essais", "Ma veille", 7'421'000, Mode::Am}).ok());
  app.memories = app.database.prepare_database();
  app.set_frequency(7'420'000);
  ui.frames(2, journey.body());
  ASSERT_TRUE(drawn_holding(ui, "Ma veille"));
  ui.click("EIBI###tab_eibi", journey.body());
  ui.click("📥 Télécharger", journey.body());
  // Away from the tab, whose spinner would ask for frames of its own while the download runs.
  ui.click("MEM.###tab_memories", journey.body());
  EXPECT_TRUE(frames.run_until(ui, journey.body(), [&] {
    return !app.eibi_download_running() && drawn_holding(ui, "PBS Nei Menggu") &&
           drawn_holding(ui, "China Radio Int.");
  })) << app.status_text;
}

}  // namespace
}  // namespace veltrona::testing
