// Connecting as an operator meets it: a port the account may not open, a port another program
// holds, a port that does not exist, "Déconnecter", and a radio that goes away and comes back
// (reconnection). Frames run only when the program asks for one, as the window host runs them,
// so that a missing request shows as a journey that never ends.
//
// The suite runs as an ordinary account (its main leaves the administrator's rights behind),
// for the kernel to refuse what it refuses to operators.
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "../app/app_fixture.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/gui/status_strip.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr ImU32 kWarningOrange = IM_COL32(255, 150, 0, 255);

// The frames the program asks for, and only those: its repaint requests set the next frame's
// time, as the window host's scheduler does.
class OnDemandFrames {
 public:
  RepaintHandle handle() {
    return RepaintHandle([this](std::chrono::milliseconds delay) {
      const std::lock_guard lock(mutex_);
      due_ = std::min(due_, Clock::now() + delay);
    });
  }
  // Runs each frame when it falls due, until `done` or `limit` has passed.
  bool run_until(UiHarness& ui, const UiHarness::Body& body, const std::function<bool()>& done,
                 Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
      bool now_due = false;
      {
        const std::lock_guard lock(mutex_);
        if (Clock::now() >= due_) {
          due_ = Clock::time_point::max();
          now_due = true;
        }
      }
      if (now_due) ui.frame(body);
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }

 private:
  std::mutex mutex_;
  Clock::time_point due_ = Clock::now();
};

struct Station {
  TempDir dir;
  OnDemandFrames frames;
  app::ControllerApp app{with_repaint(environment_in(dir), frames.handle())};
  UiHarness ui{ImVec2(1300, 900)};
  std::unique_ptr<sim::SimulatedRadio> radio;

  static app::AppEnvironment with_repaint(app::AppEnvironment env, RepaintHandle repaint) {
    env.repaint = std::move(repaint);
    return env;
  }
  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts()); };
  }
  std::filesystem::path link() const { return dir / "ic7300"; }
  void start_radio(std::uint64_t frequency_hz = 14'074'000) {
    sim::SimulatorOptions options;
    options.link_path = link();
    options.initial_state.vfo[0].frequency_hz = frequency_hz;
    options.initial_state.vfo[1].frequency_hz = frequency_hz;
    auto started = sim::SimulatedRadio::start(options);
    ASSERT_TRUE(started.ok()) << started.error();
    radio = std::move(*started);
  }
  void click(std::string_view label) {
    ui.frames(2, body());
    ui.click(label, body());
  }
  bool until(const std::function<bool()>& done, Clock::duration limit = 5s) {
    return frames.run_until(ui, body(), done, limit);
  }
  // The radio's words have reached the record since the link came up.
  bool answered() const { return app.connected() && app.reconnection.radio_answered; }
  std::string orange_text() const {
    std::string joined;
    for (const DrawnText& text : ui.drawn().texts())
      if (text.colour == kWarningOrange) joined += text.utf8;
    std::erase(joined, ' ');
    return joined;
  }
  std::string status_detail() const {
    for (const gui::StatusLine& line : gui::status_lines(app))
      if (line.text == app.status_text) return line.detail;
    return {};
  }
};

std::string without_spaces(std::string text) {
  std::erase(text, ' ');
  return text;
}

bool keyed_frame(const sim::ReceivedFrame& frame) {
  return frame.bytes == std::vector<std::uint8_t>{0xFE, 0xFE, 0x94, 0xE0, 0x1C, 0x00, 0x01, 0xFD};
}

TEST(ConnectionJourney, APortThisAccountMayNotOpenSaysHowToGetIn) {
  if (::geteuid() == 0) GTEST_SKIP() << "the administrator opens every port";
  Station s;
  const auto port = s.dir / "ttyUSB0";
  std::ofstream(port) << "";
  ASSERT_EQ(::chmod(port.c_str(), 0), 0);
  s.app.port_name = port.string();
  s.click(" Connecter le Transceiver ");
  ASSERT_TRUE(s.until([&] { return !s.orange_text().empty(); }));
  EXPECT_FALSE(s.app.connected());
  const std::string advice = "Accès refusé à " + port.string() +
                             " : ajoutez votre compte au groupe dialout (sudo usermod -aG dialout "
                             "VOTRE_NOM), puis fermez et rouvrez votre session.";
  EXPECT_NE(s.orange_text().find(without_spaces(advice)), std::string::npos) << s.orange_text();
  EXPECT_EQ(s.status_detail(), std::strerror(EACCES));
}

// Another program opened the port first and asked the kernel for it alone (TIOCEXCL), without
// any lock this program would know of.
TEST(ConnectionJourney, APortAnotherProgramHoldsIsSaidToBeBusy) {
  if (::geteuid() == 0) GTEST_SKIP() << "the kernel lets the administrator in anyway";
  Station s;
  s.start_radio();
  const int other = ::open(s.radio->port_path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(::ioctl(other, TIOCEXCL), 0);
  s.app.port_name = s.link().string();
  s.click(" Connecter le Transceiver ");
  ASSERT_TRUE(s.until([&] { return !s.orange_text().empty(); }));
  EXPECT_FALSE(s.app.connected());
  EXPECT_NE(s.orange_text().find("Portoccupéparunautreprogramme"), std::string::npos)
      << s.orange_text();
  ::close(other);
}

TEST(ConnectionJourney, AMissingPortIsSaidInFrenchInTheWarningColour) {
  Station s;
  s.app.port_name = (s.dir / "ttyUSB9").string();
  s.click(" Connecter le Transceiver ");
  ASSERT_TRUE(s.until([&] { return !s.orange_text().empty(); }));
  EXPECT_NE(s.orange_text().find("fichieroupériphériqueintrouvable"), std::string::npos)
      << s.orange_text();
  EXPECT_EQ(s.status_detail(), std::strerror(ENOENT));
}

TEST(ConnectionJourney, DisconnectingNoLongerSaysTheLinkIsUp) {
  Station s;
  s.start_radio();
  s.app.port_name = s.link().string();
  s.click(" Connecter le Transceiver ");
  ASSERT_TRUE(s.until([&] { return s.answered(); }));
  s.click(" Déconnecter ");
  ASSERT_TRUE(s.until([&] { return !s.app.connected(); }));
  s.ui.frames(2, s.body());
  EXPECT_FALSE(s.ui.drawn().find_text("Liaison établie").has_value());
  EXPECT_EQ(s.app.status_text, "Déconnecté (" + s.link().string() + ")");
}

// The radio goes away (its port vanishes) and comes back on the same name: the program tries
// every 2 s, says so, and is connected again soon after the radio returns, without ever keying
// it; the display then shows the radio's own state.
TEST(ConnectionJourney, ARadioThatComesBackIsConnectedAgain) {
  Station s;
  s.start_radio();
  s.app.port_name = s.link().string();
  s.click(" Connecter le Transceiver ");
  ASSERT_TRUE(s.until([&] { return s.answered(); }));

  s.radio.reset();  // switched off, cable pulled: the port is gone
  ASSERT_TRUE(s.until([&] { return s.app.status_text.starts_with("Reconnexion à "); }, 6s))
      << s.app.status_text;
  EXPECT_FALSE(s.app.ptt_active);
  ASSERT_TRUE(s.until([&] { return s.app.reconnection.attempt >= 2; }, 6s));
  EXPECT_EQ(s.app.status_text, "Reconnexion à " + s.link().string() + " (essai " +
                                   std::to_string(s.app.reconnection.attempt) + ")");
  EXPECT_NE(s.orange_text().find("Reconnexion"), std::string::npos);

  s.start_radio(7'074'000);
  const auto back = Clock::now();
  ASSERT_TRUE(s.until([&] { return s.app.connected(); }, 5s)) << s.app.status_text;
  EXPECT_LT(Clock::now() - back, 3s);  // ONLINE again
  ASSERT_TRUE(s.until([&] { return s.answered() && !app::reconnecting(s.app); }, 5s))
      << s.app.status_text;
  EXPECT_EQ(s.app.status_text, "Liaison rétablie (" + s.link().string() + ")");
  EXPECT_FALSE(s.app.ptt_active);
  // Settled: what the display shows is what the radio holds.
  ASSERT_TRUE(
      s.until([&] { return s.app.vfo().frequency == s.radio->state().active().frequency_hz; }, 5s))
      << s.app.vfo().frequency << " " << s.radio->state().active().frequency_hz;
  const auto frames = s.radio->received_frames();
  EXPECT_FALSE(frames.empty());
  EXPECT_TRUE(std::none_of(frames.begin(), frames.end(), keyed_frame));
  EXPECT_FALSE(s.radio->state().transmitting);
}

TEST(ConnectionJourney, DisconnectingStopsTheAttempts) {
  Station s;
  s.start_radio();
  s.app.port_name = s.link().string();
  s.click(" Connecter le Transceiver ");
  ASSERT_TRUE(s.until([&] { return s.answered(); }));
  s.radio.reset();
  ASSERT_TRUE(s.until([&] { return app::reconnecting(s.app); }, 6s));
  s.click(" Déconnecter ");
  EXPECT_FALSE(app::reconnecting(s.app));
  s.start_radio();
  EXPECT_FALSE(s.until([&] { return s.app.connected(); }, 3s));
  EXPECT_TRUE(s.radio->received_frames().empty());
}

TEST(ConnectionJourney, WithReconnectionTurnedOffALostRadioStaysOffline) {
  Station s;
  s.app.reconnection.enabled = false;
  s.start_radio();
  s.app.port_name = s.link().string();
  s.click(" Connecter le Transceiver ");
  ASSERT_TRUE(s.until([&] { return s.answered(); }));
  s.radio.reset();
  ASSERT_TRUE(s.until([&] { return !s.app.connected(); }, 6s));
  s.start_radio();
  EXPECT_FALSE(s.until([&] { return s.app.connected(); }, 3s));
  EXPECT_FALSE(app::reconnecting(s.app));
}

}  // namespace
}  // namespace veltrona::testing

// The suite's own entry: as the administrator, it becomes "nobody" first, for the kernel to
// refuse it what it refuses operators; without that, the tests that need it skip.
int main(int argc, char** argv) {
  if (::geteuid() == 0) {
    constexpr uid_t kNobody = 65534;
    if (::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
      // Changing identity makes the process undumpable, which would keep the leak checker from
      // inspecting its own threads at the end.
      (void)::prctl(PR_SET_DUMPABLE, 1);
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
