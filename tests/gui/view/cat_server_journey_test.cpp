// The CAT server inside the program, against Hamlib's own client: `rigctl -m 2` talks to the
// program's server while the program is connected to the simulated IC-7300 over a
// pseudo-terminal. Each set must reach the radio's frame log and the program's state; keying
// must end with the client that keyed; the window shows the server's state.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "../../catserver/loopback_client.hpp"
#include "../app/app_fixture.hpp"
#include "support/spawned_program.hpp"
#include "veltrona/app/link_news.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/files.hpp"
#include "veltrona/gui/frame_cycle.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"
#include "veltrona/testing/ui_harness.hpp"

extern char** environ;

namespace veltrona::testing {
namespace {

using namespace std::chrono_literals;

using Bytes = std::vector<std::uint8_t>;

// One rigctl process, its output kept in a file.
class Rigctl {
 public:
  Rigctl(const std::filesystem::path& output, std::uint16_t port,
         const std::vector<std::string>& commands)
      : output_(output) {
    std::vector<std::string> args = {"rigctl", "-m", "2", "-r",
                                     "127.0.0.1:" + std::to_string(port)};
    args.insert(args.end(), commands.begin(), commands.end());
    pid_ = spawn_with_output(std::move(args), output);
    started_ = pid_ > 0;
  }
  ~Rigctl() {
    if (running()) ::kill(pid_, SIGKILL);
    finished();
    while (running())
      finished();
  }
  Rigctl(const Rigctl&) = delete;
  Rigctl& operator=(const Rigctl&) = delete;

  bool started() const { return started_; }
  bool running() const { return started_ && !status_; }
  // Collects the exit status without waiting; true once the process has ended.
  bool finished() {
    if (!running()) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }
  bool succeeded() const { return status_ && WIFEXITED(*status_) && WEXITSTATUS(*status_) == 0; }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::ifstream in(output_);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) out.push_back(line);
    return out;
  }

 private:
  std::filesystem::path output_;
  pid_t pid_ = -1;
  bool started_ = false;
  std::optional<int> status_;
};

struct CatJourney {
  TempDir dir;
  app::ControllerApp app{environment_in(dir)};
  UiHarness ui{ImVec2(1800, 900)};
  std::unique_ptr<sim::SimulatedRadio> radio;
  int runs = 0;

  CatJourney() {
    auto started = sim::SimulatedRadio::start();
    if (started) radio = std::move(*started);
  }
  UiHarness::Body body() {
    return [this] { gui::run_frame(app, ui.fonts()); };
  }
  // Frames, as the window host runs them, until `done` (a safety limit of 20 s).
  bool frames_until(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      ui.frame(body());
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // The server on a free port, the program connected to the radio, the burst gone out.
  void connect_and_serve() {
    app.cat.choice.enabled = true;
    app.cat.choice.port = 0;
    app::apply_cat_choice(app);
    ASSERT_NE(app.cat.server, nullptr) << app.cat.error;
    app.port_name = radio->port_path();
    ASSERT_TRUE(app.start_link().ok());
    ASSERT_TRUE(radio->wait_for_log([](const auto& log) { return log.size() >= 30; }, 10s));
    radio->clear_log();
  }
  std::uint16_t port() const { return app.cat.server->port(); }
  // Runs rigctl with `commands` while frames go on; its output lines.
  std::vector<std::string> rigctl(const std::vector<std::string>& commands) {
    Rigctl client(dir / ("rigctl-" + std::to_string(runs++) + ".txt"), port(), commands);
    EXPECT_TRUE(client.started()) << "rigctl is missing: run scripts/setup.sh";
    EXPECT_TRUE(frames_until([&] { return client.finished(); }));
    EXPECT_TRUE(client.succeeded());
    return client.lines();
  }
  bool radio_received(const Bytes& command) const {
    for (const auto& frame : radio->received_frames())
      if (Bytes(frame.bytes.begin() + 4, frame.bytes.end() - 1) == command) return true;
    return false;
  }
};

TEST(CatJourney, RigctlSetsReachTheRadioAndTheStateAndReadsFollow) {
  CatJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect_and_serve();
  auto& app = journey.app;

  const auto printed =
      journey.rigctl({"F", "7074000", "M", "PKTUSB", "2400", "S",  "1", "VFOB", "L", "AF", "0.5",
                      "L", "PREAMP",  "2", "L",      "ATT",  "20", "U", "NB",   "1"});
  EXPECT_TRUE(printed.empty()) << printed.front();
  EXPECT_EQ(app.vfo().frequency, 7'074'000u);
  EXPECT_EQ(app.vfos[0].frequency, 7'074'000u);
  EXPECT_EQ(app.vfo().mode, Mode::Usb);
  EXPECT_TRUE(app.vfo().data_mode);
  EXPECT_EQ(app.vfo().filter, 2);
  EXPECT_TRUE(app.split_active);
  EXPECT_EQ(app.af_gain, 127);  // 0.5 of 255, cut as Hamlib's IC-7300 rig does
  EXPECT_EQ(app.preamp, 2);
  EXPECT_TRUE(app.attenuator);
  EXPECT_TRUE(app.noise_blanker);

  // Each set on the radio's line, and in the radio itself.
  EXPECT_TRUE(journey.frames_until([&] {
    const sim::RadioState radio = journey.radio->state();
    return radio.vfo[0].frequency_hz == 7'074'000 && radio.vfo[0].data_mode && radio.split &&
           radio.af_gain == 127 && radio.preamp == 2 && radio.attenuator && radio.noise_blanker;
  }));
  EXPECT_TRUE(journey.radio_received({0x05, 0x00, 0x40, 0x07, 0x07, 0x00}));
  EXPECT_TRUE(journey.radio_received({0x06, 0x01, 0x02}));
  EXPECT_TRUE(journey.radio_received({0x1A, 0x06, 0x01, 0x02}));
  EXPECT_TRUE(journey.radio_received({0x0F, 0x01}));
  EXPECT_TRUE(journey.radio_received({0x14, 0x01, 0x01, 0x27}));
  EXPECT_TRUE(journey.radio_received({0x16, 0x02, 0x02}));
  EXPECT_TRUE(journey.radio_received({0x11, 0x20}));
  EXPECT_TRUE(journey.radio_received({0x16, 0x22, 0x01}));

  // A fresh client reads it all back from the program's state.
  // (Not the selected VFO: Hamlib's client does not read it back from this radio.)
  const auto read_back =
      journey.rigctl({"f", "m", "s", "l", "AF", "l", "PREAMP", "l", "ATT", "u", "NB"});
  EXPECT_EQ(read_back, (std::vector<std::string>{"7074000", "PKTUSB", "2400", "1", "VFOB",
                                                 "0.498039", "2", "20", "1"}));

  // A turn of the radio's dial reaches the state, and the next read.
  app.last_user_action = app::Clock::now() - 1s;
  journey.radio->tune(7'076'000);
  ASSERT_TRUE(journey.frames_until([&] { return app.vfo().frequency == 7'076'000; }));
  EXPECT_EQ(journey.rigctl({"f"}), (std::vector<std::string>{"7076000"}));

  // Levels and meters by name, as rigctl lists them from the capabilities it read.
  const auto listed = journey.rigctl({"l", "?"});
  ASSERT_EQ(listed.size(), 1u);
  for (const char* name :
       {"AF", "RF", "SQL", "NR", "NB", "MICGAIN", "COMP", "MONITOR_GAIN", "RFPOWER", "PREAMP",
        "ATT", "AGC", "STRENGTH", "RFPOWER_METER", "SWR", "ALC", "COMP_METER"})
    EXPECT_NE((" " + listed[0] + " ").find(std::string(" ") + name + " "), std::string::npos)
        << name << " missing from: " << listed[0];
  const auto functions = journey.rigctl({"u", "?"});
  ASSERT_EQ(functions.size(), 1u);
  EXPECT_EQ(trim(functions[0]), "NB SBKIN FBKIN ANF NR MN RIT TUNER XIT");
}

// WSJT-X's split "Rig": the transmit frequency and mode go to the other VFO where it is, and
// no client open or command switches the radio's VFO (no 07 frame at all).
TEST(CatJourney, SplitGoesToTheOtherVfoAndNoOpenSwitchesTheRadiosVfo) {
  CatJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect_and_serve();
  auto& app = journey.app;
  ASSERT_EQ(app.active_vfo, 0);

  // Hamlib's client sends the sets as I and X; it reads a VFO back with f, so the reads go
  // as a script would send them.
  EXPECT_TRUE(journey.rigctl({"S", "1", "VFOB", "I", "14076000", "X", "PKTUSB", "-1"}).empty());
  LoopbackClient client(journey.port());
  std::vector<std::optional<std::string>> read;
  std::atomic<bool> all_read{false};
  std::thread reading([&] {
    if (client.send("i\nx\ns\nf\n"))
      for (int i = 0; i < 6; ++i)
        read.push_back(client.line());
    all_read = true;
  });
  EXPECT_TRUE(journey.frames_until([&] { return all_read.load(); }));
  reading.join();
  ASSERT_EQ(read.size(), 6u);
  EXPECT_EQ(read[0], "14076000");
  EXPECT_EQ(read[1], "PKTUSB");
  EXPECT_EQ(read[3], "1");
  EXPECT_EQ(read[4], "VFOB");
  EXPECT_EQ(read[5], std::to_string(app.vfos[0].frequency));
  EXPECT_EQ(app.active_vfo, 0);
  EXPECT_EQ(app.vfos[1].frequency, 14'076'000u);
  EXPECT_TRUE(app.vfos[1].data_mode);
  EXPECT_TRUE(app.split_active);

  EXPECT_TRUE(journey.frames_until([&] {
    const sim::RadioState radio = journey.radio->state();
    return radio.vfo[1].frequency_hz == 14'076'000 && radio.vfo[1].data_mode && radio.split;
  }));
  const sim::RadioState radio = journey.radio->state();
  EXPECT_EQ(radio.active_vfo, 0);
  EXPECT_EQ(radio.vfo[1].mode_code, 0x01);
  EXPECT_TRUE(journey.radio_received({0x25, 0x01, 0x00, 0x60, 0x07, 0x14, 0x00}));
  EXPECT_TRUE(journey.radio_received({0x0F, 0x01}));
  for (const auto& frame : journey.radio->received_frames())
    EXPECT_NE(frame.bytes[4], 0x07) << "the radio's VFO was switched";
}

// RIT and XIT through 21, Morse through 17 (in CW only), the program's tuning step.
TEST(CatJourney, RitXitMorseAndTheTuningStepReachTheRadio) {
  CatJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect_and_serve();
  auto& app = journey.app;

  EXPECT_EQ(
      journey.rigctl({"J", "-120", "U", "RIT", "1", "U", "XIT", "1", "j", "z", "N", "1000", "n"}),
      (std::vector<std::string>{"-120", "-120", "1000"}));
  EXPECT_EQ(app.vfo_step, 1000u);
  EXPECT_TRUE(journey.frames_until([&] {
    const sim::RadioState radio = journey.radio->state();
    return radio.rit_offset_hz == -120 && radio.rit && radio.delta_tx;
  }));
  EXPECT_TRUE(journey.radio_received({0x21, 0x00, 0x20, 0x01, 0x01}));

  // Outside CW the keyer sends nothing: refused before anything goes out.
  LoopbackClient client(journey.port());
  std::optional<std::string> refused;
  std::thread asking([&] { refused = client.ask("\\send_morse CQ"); });
  EXPECT_TRUE(journey.frames_until([&] { return refused.has_value(); }));
  asking.join();
  EXPECT_EQ(refused, "RPRT -9");
  // In CW a long text goes as frames of 30 characters.
  const std::string text = "CQ CQ CQ DE F4ABC F4ABC F4ABC PSE K";
  std::optional<std::string> sent;
  std::thread sending([&] {
    if (client.ask("M CW 500") == "RPRT 0") sent = client.ask("\\send_morse " + text);
  });
  EXPECT_TRUE(journey.frames_until([&] { return sent.has_value(); }));
  sending.join();
  EXPECT_EQ(sent, "RPRT 0");
  EXPECT_TRUE(journey.frames_until([&] { return journey.radio->state().cw_sent == text; }));
  std::size_t messages = 0;
  for (const auto& frame : journey.radio->received_frames()) {
    if (frame.bytes[4] != 0x17) continue;
    ++messages;
    EXPECT_LE(frame.bytes.size() - 6, 30u);
  }
  EXPECT_EQ(messages, 2u);
  // Checked as the CW window's messages are: lower case goes as upper case, a sign the keyer
  // does not send is refused before anything goes out.
  std::optional<std::string> lower, bad;
  std::thread checking([&] {
    lower = client.ask("\\send_morse tu 73");
    bad = client.ask("\\send_morse cq ~");
  });
  EXPECT_TRUE(journey.frames_until([&] { return bad.has_value(); }));
  checking.join();
  EXPECT_EQ(lower, "RPRT 0");
  EXPECT_EQ(bad, "RPRT -1");
  EXPECT_TRUE(
      journey.frames_until([&] { return journey.radio->state().cw_sent == text + "TU 73"; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(journey.radio->state().cw_sent, text + "TU 73");
  app.stop_link();
}

// The keyer's speed in WPM and pitch in Hz, and break-in as Hamlib's two functions: switching
// semi break-in off leaves full break-in on.
TEST(CatJourney, KeyerSpeedPitchAndBreakInReachTheRadio) {
  CatJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect_and_serve();
  EXPECT_EQ(
      journey.rigctl({"L",     "KEYSPD",  "30",    "l",     "KEYSPD", "L",    "CWPITCH", "750",
                      "l",     "CWPITCH", "U",     "FBKIN", "1",      "u",    "FBKIN",   "u",
                      "SBKIN", "U",       "SBKIN", "0",     "u",      "FBKIN"}),
      (std::vector<std::string>{"30", "750", "1", "0", "1"}));
  // 30 WPM is level 146 (24 of 42 steps of 255), 750 Hz level 191; full break-in 02.
  EXPECT_TRUE(journey.frames_until([&] {
    const sim::RadioState radio = journey.radio->state();
    return radio.keyer_speed == 146 && radio.cw_pitch == 191 && radio.break_in == 2;
  }));
  journey.app.stop_link();
}

TEST(CatJourney, KeyingEndsWithTheClientThatKeyed) {
  CatJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect_and_serve();
  auto& app = journey.app;
  const Bytes key = {0x1C, 0x00, 0x01}, unkey = {0x1C, 0x00, 0x00};

  // rigctl keys, reads it back, and leaves: the transmitter is released.
  EXPECT_EQ(journey.rigctl({"T", "1", "t"}), (std::vector<std::string>{"1"}));
  // (Whether its keying reached the radio first depends on how soon it left: an unkey
  // overtakes a keying still waiting, and then the radio never transmits at all.)
  EXPECT_TRUE(journey.frames_until([&] { return journey.radio_received(unkey); }));

  EXPECT_FALSE(app.ptt_active);
  EXPECT_TRUE(journey.frames_until([&] { return !journey.radio->state().transmitting; }));

  // A client that keys and dies without a word is released too.
  journey.radio->clear_log();
  {
    LoopbackClient crashed(journey.port());
    ASSERT_TRUE(crashed.send("T 1\n"));
    ASSERT_TRUE(journey.frames_until([&] { return app.ptt_active; }));
  }
  EXPECT_TRUE(journey.frames_until([&] { return journey.radio_received(unkey); }));
  EXPECT_TRUE(journey.frames_until([&] { return !app.ptt_active; }));

  // A digital-mode program keys and sends nothing while it transmits (longer than the ten
  // seconds after which silence used to release it): the transmission lasts until its T 0.
  journey.radio->clear_log();
  LoopbackClient quiet(journey.port());
  ASSERT_TRUE(quiet.send("T 1\n"));
  ASSERT_TRUE(journey.frames_until([&] { return app.ptt_active; }));
  EXPECT_EQ(quiet.line(), "RPRT 0");
  const auto quiet_until = std::chrono::steady_clock::now() + 11s;
  journey.frames_until([&] { return std::chrono::steady_clock::now() > quiet_until; });
  EXPECT_TRUE(app.ptt_active);
  EXPECT_TRUE(journey.radio->state().transmitting);
  EXPECT_FALSE(journey.radio_received(unkey)) << "released while its client was quiet";
  ASSERT_TRUE(quiet.send("T 0\n"));
  std::optional<std::string> unkeyed;
  std::thread reader([&] { unkeyed = quiet.line(); });
  EXPECT_TRUE(journey.frames_until([&] { return journey.radio_received(unkey); }));
  reader.join();
  EXPECT_EQ(unkeyed, "RPRT 0");
  std::size_t keys = 0, unkeys = 0;
  for (const auto& frame : journey.radio->received_frames()) {
    const Bytes body(frame.bytes.begin() + 4, frame.bytes.end() - 1);
    keys += body == key ? 1 : 0;
    unkeys += body == unkey ? 1 : 0;
  }
  EXPECT_EQ(keys, 1u);
  EXPECT_EQ(unkeys, 1u);
  EXPECT_TRUE(journey.frames_until(
      [&] { return !app.ptt_active && !journey.radio->state().transmitting; }));
  EXPECT_EQ(quiet.ask("t"), "0");

  // Keying by the operator is not released when a client that did not key leaves.
  quiet.close();
  ASSERT_TRUE(app::key_transmitter(app, true, app::KeyingSource::button()));
  ASSERT_TRUE(journey.frames_until([&] { return journey.radio->state().transmitting; }));
  // The radio's transmit reports from before it was keyed are behind us after a few polls.
  const auto settled = std::chrono::steady_clock::now() + 400ms;
  journey.frames_until([&] { return std::chrono::steady_clock::now() > settled; });
  ASSERT_TRUE(app.ptt_active);
  LoopbackClient bystander(journey.port());
  EXPECT_EQ(bystander.ask("t"), "1");
  bystander.close();
  EXPECT_TRUE(journey.frames_until([&] { return app.cat.server->client_count() == 0; }));
  journey.ui.frames(3, journey.body());
  EXPECT_TRUE(app.ptt_active);
  EXPECT_TRUE(journey.radio->state().transmitting);
  app.stop_link();
}

// With nothing new to show the window host runs no frame: it only takes in the news other
// threads announce. A set must still be answered, and a departed client's keying released.
TEST(CatJourney, SetsAndDeparturesAreTakenInWithoutAFrame) {
  CatJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect_and_serve();
  auto& app = journey.app;
  // What the host does when a thread announces news: take it in, no frame.
  const auto news_until = [&](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      (void)app::take_link_news(app, app::Clock::now());
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  };
  {
    LoopbackClient client(journey.port());
    ASSERT_TRUE(client.send("F 7100000\n"));
    std::optional<std::string> answer;
    std::thread reader([&] { answer = client.line(); });
    EXPECT_TRUE(news_until([&] { return app.vfo().frequency == 7'100'000u; }));
    reader.join();
    EXPECT_EQ(answer, "RPRT 0");
    EXPECT_TRUE(
        news_until([&] { return journey.radio->state().active().frequency_hz == 7'100'000u; }));
    EXPECT_EQ(client.ask("f"), "7100000");

    ASSERT_TRUE(client.send("T 1\n"));
    ASSERT_TRUE(news_until([&] { return journey.radio->state().transmitting; }));
  }
  // The client that keyed is gone: the transmitter is released by the news alone.
  EXPECT_TRUE(news_until([&] { return !app.ptt_active && !journey.radio->state().transmitting; }));
  app.stop_link();
}

TEST(CatJourney, TwoClientsAtOnceAndNothingMalformedReachesTheRadio) {
  CatJourney journey;
  ASSERT_NE(journey.radio, nullptr);
  journey.connect_and_serve();
  auto& app = journey.app;

  Rigctl power(journey.dir / "power.txt", journey.port(), {"L", "RFPOWER", "0.5", "l", "RFPOWER"});
  Rigctl tuner(journey.dir / "tuner.txt", journey.port(), {"U", "TUNER", "1", "u", "TUNER"});
  ASSERT_TRUE(power.started() && tuner.started());
  ASSERT_TRUE(journey.frames_until([&] { return power.finished() && tuner.finished(); }));
  EXPECT_TRUE(power.succeeded() && tuner.succeeded());
  EXPECT_EQ(power.lines(), (std::vector<std::string>{"0.498039"}));
  EXPECT_EQ(tuner.lines(), (std::vector<std::string>{"1"}));
  EXPECT_EQ(app.rf_power, 127);
  EXPECT_TRUE(app.tuner);

  // Malformed lines are refused; the radio hears only its usual polls.
  ASSERT_TRUE(journey.frames_until(
      [&] { return journey.radio->state().rf_power == 127 && journey.radio->state().tuner; }));
  const auto settled = std::chrono::steady_clock::now() + 500ms;  // the last queued commands
  journey.frames_until([&] { return std::chrono::steady_clock::now() > settled; });
  journey.radio->clear_log();
  const std::uint8_t af_gain = app.af_gain;  // the radio's own, read at connect
  LoopbackClient client(journey.port());
  for (const std::string& line :
       {std::string(4000, 'F'), std::string("F \x01\xff", 4), std::string("F"),
        std::string("F 999999999999999999999"), std::string("T 7"), std::string("L AF 2"),
        std::string("M PKTUSB"), std::string("U TUNER")})
    EXPECT_EQ(client.ask(line), "RPRT -1") << line.substr(0, 20);
  EXPECT_EQ(client.ask("f"), std::to_string(app.vfo().frequency));
  journey.ui.frames(3, journey.body());
  for (const auto& frame : journey.radio->received_frames()) {
    const Bytes command(frame.bytes.begin() + 4, frame.bytes.end() - 1);
    EXPECT_NE(command[0], 0x05) << "a frequency set";
    EXPECT_NE(command[0], 0x06) << "a mode set";
    EXPECT_NE(command, (Bytes{0x1C, 0x00, 0x01})) << "keying";
    EXPECT_FALSE(command[0] == 0x14 && command.size() > 2) << "a level set";
  }
  EXPECT_FALSE(app.ptt_active);
  EXPECT_EQ(app.af_gain, af_gain);
}

TEST(CatJourney, TheCommunicationWindowSharesTheRadio) {
  CatJourney journey;
  auto& app = journey.app;
  auto& ui = journey.ui;
  // A free port, found by asking the system for one.
  std::uint16_t port = 0;
  {
    catserver::CatServerConfig probe;
    probe.port = 0;
    auto server = catserver::CatServer::start(probe, {});
    ASSERT_TRUE(server.ok());
    port = (*server)->port();
  }
  ui.frames(2, journey.body());
  ui.click("Configuration COM", journey.body());
  ui.frames(2, journey.body());
  EXPECT_TRUE(ui.drawn().find_text("Serveur arrêté").has_value());
  ui.type_into("##cat_port", std::to_string(port), journey.body());
  ui.press_key(ImGuiKey_Enter, journey.body());
  EXPECT_EQ(app.cat.choice.port, port);
  ui.click("Serveur CAT réseau (rigctld)", journey.body());
  ASSERT_NE(app.cat.server, nullptr) << app.cat.error;
  ui.frame(journey.body());
  const std::string place = "En écoute sur 127.0.0.1:" + std::to_string(port);
  EXPECT_TRUE(ui.drawn().find_text(place + " — 0 client connecté").has_value());

  LoopbackClient first(port), second(port);
  EXPECT_TRUE(journey.frames_until(
      [&] { return ui.drawn().find_text(place + " — 2 clients connectés").has_value(); }));
  // Every place taken by a client in the middle of a line (none idle): the next is turned
  // away, and the window says so.
  std::vector<std::unique_ptr<LoopbackClient>> busy;
  for (int i = 0; i < 30; ++i) {
    busy.push_back(std::make_unique<LoopbackClient>(port));
    ASSERT_TRUE(busy.back()->send("f"));
  }
  ASSERT_TRUE(first.send("f") && second.send("f"));
  EXPECT_TRUE(journey.frames_until([&] { return app.cat.server->client_count() == 32; }));
  LoopbackClient turned_away(port);
  EXPECT_EQ(turned_away.line(), "RPRT -14");
  EXPECT_TRUE(journey.frames_until([&] {
    return ui.drawn()
        .find_text("1 connexion refusée : serveur plein (32 clients au plus)")
        .has_value();
  }));
  busy.clear();

  const auto stored = read_file(journey.dir / "cat_server.txt");
  ASSERT_TRUE(stored.ok());
  EXPECT_NE(stored->find("enabled=1\n"), std::string::npos);
  EXPECT_NE(stored->find("port=" + std::to_string(port) + "\n"), std::string::npos);

  // Off again: the clients are let go.
  ui.click("Serveur CAT réseau (rigctld)", journey.body());
  EXPECT_EQ(app.cat.server, nullptr);
  EXPECT_TRUE(first.closed_by_server());
  ui.frame(journey.body());
  EXPECT_TRUE(ui.drawn().find_text("Serveur arrêté").has_value());

  // A port another program holds: the reason is shown.
  catserver::CatServerConfig holder;
  holder.port = port;
  auto taken = catserver::CatServer::start(holder, {});
  ASSERT_TRUE(taken.ok());
  ui.click("Serveur CAT réseau (rigctld)", journey.body());
  ui.frame(journey.body());
  EXPECT_EQ(app.cat.server, nullptr);
  EXPECT_TRUE(ui.drawn()
                  .find_text("écoute impossible sur 127.0.0.1:" + std::to_string(port) +
                             " : Address already in use")
                  .has_value());
}

TEST(CatJourney, TheCommandLineStartsTheServerForThisRunOnly) {
  TempDir dir;
  catserver::CatServerConfig probe;
  probe.port = 0;
  std::uint16_t port = 0;
  {
    auto server = catserver::CatServer::start(probe, {});
    ASSERT_TRUE(server.ok());
    port = (*server)->port();
  }
  app::AppEnvironment environment = environment_in(dir);
  environment.arguments = {"--cat-server=127.0.0.1:" + std::to_string(port)};
  {
    app::ControllerApp app(environment);
    ASSERT_NE(app.cat.server, nullptr) << app.cat.error;
    EXPECT_EQ(app.cat.server->port(), port);
    LoopbackClient client(port);
    EXPECT_EQ(client.ask("f"), "14074000");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "cat_server.txt"));

  environment.arguments = {"--cat-server=somewhere"};
  app::ControllerApp refused(environment);
  EXPECT_EQ(refused.cat.server, nullptr);
  EXPECT_EQ(refused.cat.error, "option --cat-server invalide : port invalide : somewhere");
}

}  // namespace
}  // namespace veltrona::testing
