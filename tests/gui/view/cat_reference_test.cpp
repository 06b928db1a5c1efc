// The program's CAT server beside the reference: the script in fixtures/cat_reference.txt goes,
// line by line, to the program's server (the program connected to one simulated IC-7300) and
// to Hamlib's own `rigctld -m 3073` driving a second simulated IC-7300 that starts in the same
// state. Every answer must be the same, or be listed in the script with the reason ours differs
// (and a listed line whose answers agree is a stale reason, also a failure).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iostream>
#include <thread>

#include "../../catserver/loopback_client.hpp"
#include "../app/app_fixture.hpp"
#include "support/spawned_program.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

extern char** environ;

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

struct ScriptLine {
  std::string command;
  std::string reason;  // why our answer differs; empty: it must not
};

std::vector<ScriptLine> read_script(const std::filesystem::path& file) {
  std::vector<ScriptLine> lines;
  std::ifstream in(file);
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text.front() == '#') continue;
    ScriptLine line;
    const std::size_t mark = text.find("## ");
    line.command = std::string(trim(std::string_view(text).substr(0, mark)));
    if (mark != std::string::npos)
      line.reason = std::string(trim(std::string_view(text).substr(mark + 3)));
    lines.push_back(line);
  }
  return lines;
}

// A line both servers answer the same way, on one line: what comes before its answer is the
// whole answer to the line under test.
constexpr const char* kSentinel = "|\\get_freq";
bool is_sentinel_answer(const std::string& line) {
  return line.starts_with("get_freq:|Frequency: ") && line.ends_with("|RPRT 0");
}

// Every line's answer, its lines joined by '\n'; a server that stops answering leaves the
// rest empty with a note.
std::vector<std::string> run_script(std::uint16_t port, const std::vector<ScriptLine>& script) {
  std::vector<std::string> answers;
  LoopbackClient client(port);
  if (!client.connected()) return answers;
  for (const ScriptLine& line : script) {
    std::string answer;
    if (!client.send(line.command + "\n" + kSentinel + "\n")) break;
    bool complete = false;
    while (auto text = client.line(10s)) {
      if (is_sentinel_answer(*text)) {
        complete = true;
        break;
      }
      answer += (answer.empty() ? "" : "\n") + *text;
    }
    if (!complete) answer += "\n(no sentinel: the server stopped answering)";
    answers.push_back(answer);
    if (!complete) break;
  }
  return answers;
}

std::uint16_t free_port() {
  catserver::CatServerConfig probe;
  probe.port = 0;
  auto server = catserver::CatServer::start(probe, {});
  return server ? (*server)->port() : 0;
}

// rigctld on the reference radio, ended (and waited for) with the test.
class Rigctld {
 public:
  Rigctld(const std::string& radio_port, std::uint16_t tcp_port) {
    pid_ = spawn_with_output({"rigctld", "-m", "3073", "-r", radio_port, "-s", "115200", "-T",
                              "127.0.0.1", "-t", std::to_string(tcp_port)},
                             "/dev/null");
    started_ = pid_ > 0;
  }
  ~Rigctld() {
    if (!started_) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  Rigctld(const Rigctld&) = delete;
  Rigctld& operator=(const Rigctld&) = delete;
  bool started() const { return started_; }

 private:
  pid_t pid_ = -1;
  bool started_ = false;
};

bool accepts_connections(std::uint16_t port, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (LoopbackClient(port).connected()) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Readings both radios give whatever the band does.
void pin_meters(sim::SimulatedRadio& radio) {
  radio.pin_meter(0x02, 120);  // S9
  for (std::uint8_t meter : {0x11, 0x12, 0x13, 0x14})
    radio.pin_meter(meter, 0);
}

TEST(CatReference, EveryAnswerIsRigctldsOrListedWithItsReason) {
  const auto script = read_script(std::filesystem::path(VELTRONA_FIXTURES) / "cat_reference.txt");
  ASSERT_GT(script.size(), 50u);

  TempDir dir;
  app::ControllerApp app{environment_in(dir)};
  UiHarness ui{ImVec2(1300, 900)};
  auto ours = sim::SimulatedRadio::start();
  auto reference = sim::SimulatedRadio::start();
  ASSERT_TRUE(ours && reference);
  pin_meters(**ours);
  pin_meters(**reference);
  app.cat.choice.enabled = true;
  app.cat.choice.port = 0;
  app::apply_cat_choice(app);
  ASSERT_NE(app.cat.server, nullptr) << app.cat.error;
  app.port_name = (*ours)->port_path();
  ASSERT_TRUE(app.start_link().ok());
  const auto frames_until = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    while (std::chrono::steady_clock::now() < deadline) {
      ui.frame([&] { gui::run_frame(app, ui.fonts()); });
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  };
  // The program's state pushed to its radio; the reference radio starts from the same. The
  // connection's burst takes over half a second, longer on a loaded machine (a copy taken before
  // its end starts the reference from another mode): the state is taken once it has stayed the
  // same for a second.
  ASSERT_TRUE((*ours)->wait_for_log([](const auto& log) { return log.size() >= 30; }, 10s));
  sim::RadioState last = (*ours)->state();
  auto unchanged_since = std::chrono::steady_clock::now();
  ASSERT_TRUE(frames_until([&] {
    const sim::RadioState state = (*ours)->state();
    const auto now = std::chrono::steady_clock::now();
    if (!(state == last)) {
      last = state;
      unchanged_since = now;
    }
    return now - unchanged_since > 1s;
  }));
  (*reference)->set_state((*ours)->state());

  const std::uint16_t reference_port = free_port();
  Rigctld rigctld((*reference)->port_path(), reference_port);
  ASSERT_TRUE(rigctld.started()) << "rigctld is missing: run scripts/setup.sh";
  ASSERT_TRUE(accepts_connections(reference_port, 10s));

  std::vector<std::string> our_answers, reference_answers;
  std::atomic<int> finished{0};
  std::thread our_client([&] {
    our_answers = run_script(app.cat.server->port(), script);
    ++finished;
  });
  std::thread reference_client([&] {
    reference_answers = run_script(reference_port, script);
    ++finished;
  });
  EXPECT_TRUE(frames_until([&] { return finished.load() == 2; }));
  our_client.join();
  reference_client.join();
  ASSERT_EQ(our_answers.size(), script.size());
  ASSERT_EQ(reference_answers.size(), script.size());

  std::size_t differing = 0;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const bool same = our_answers[i] == reference_answers[i];
    differing += same ? 0 : 1;
    if (same) {
      EXPECT_TRUE(script[i].reason.empty())
          << "\"" << script[i].command << "\" is answered as rigctld does: its reason is stale";
    } else {
      EXPECT_FALSE(script[i].reason.empty())
          << "\"" << script[i].command << "\"\n  ours:    " << our_answers[i]
          << "\n  rigctld: " << reference_answers[i];
    }
  }
  std::cout << "reference: " << differing << " of " << script.size()
            << " answers differ from rigctld's\n";
  app.stop_link();
}

}  // namespace
}  // namespace veltrona::testing
