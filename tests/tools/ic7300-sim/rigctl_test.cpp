// The simulated IC-7300 as an independent CAT client sees it: Hamlib's rigctl (model 3073, the
// IC-7300) drives it over its pseudo-terminal as it drives a real radio, and every command it
// sends lands in the radio's state and reads back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "veltrona/ic7300_sim/simulated_radio.hpp"

// Lets posix_spawn hand rigctl the test's own environment.
extern char** environ;

namespace veltrona::sim {
namespace {

// Tries each PATH entry in order and returns the first executable rigctl; with PATH unset it
// searches "/usr/bin:/bin". An empty result means none was found, and the test then skips.
std::string find_rigctl() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const auto candidate = std::filesystem::path(dir) / "rigctl";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// What one rigctl invocation produced; each step of the test gets its own.
struct RigctlRun {
  int status = -1;     // the exit status, -1 when it did not exit normally
  std::string output;  // standard output; its diagnostics on standard error are dropped
};

// rigctl -m 3073 -r PORT -s 115200 ARGS..., without a shell.
RigctlRun rigctl(const std::string& program, const std::string& port,
                 const std::vector<std::string>& args) {
  // `words` owns the strings that `argv` points into, so it must outlive the spawn. For example,
  // args {"F", "7100000"} give `rigctl -m 3073 -r PORT -s 115200 F 7100000`.
  std::vector<std::string> words{program, "-m", "3073", "-r", port, "-s", "115200"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  RigctlRun run;
  int out[2];
  // A failed pipe returns status -1 with empty output, which the caller's checks then report as a
  // failure.
  if (::pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes into the pipe. Standard error and standard input go to
  // /dev/null, so a read of input gets end-of-file instead of the test's own input.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The child drops the read end so that only the parent holds it.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t child = -1;
  // posix_spawn rather than posix_spawnp, because find_rigctl already supplies the full path.
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return run;
  }
  char chunk[512];
  // Reads until end-of-file (0) or an error (negative), so all of rigctl's output is collected
  // before waiting on it.
  for (ssize_t count; (count = ::read(out[0], chunk, sizeof chunk)) > 0;)
    run.output.append(chunk, static_cast<std::size_t>(count));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child ended by a signal leaves status at -1.
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// Joins with single spaces, e.g. {"M", "USB", "2400"} gives "M USB 2400"; used for the trace and
// the printed table.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words)
    text += (text.empty() ? "" : " ") + word;
  return text;
}

TEST(Rigctl, DrivesTheSimulatedRadioAsARealIc7300) {
  const std::string program = find_rigctl();
  if (program.empty()) {
    GTEST_SKIP() << "rigctl (Debian's libhamlib-utils) is not installed: scripts/setup.sh "
                    "installs it";
  }
  // Hamlib's power-on waits about 3 s for the radio to answer, less than an IC-7300's boot of
  // about 4 s: booted faster here, the rest of its session can be driven.
  SimulatorOptions options;
  options.boot_time = std::chrono::milliseconds(1000);
  auto started = SimulatedRadio::start(options);
  ASSERT_TRUE(started) << started.error();
  SimulatedRadio& radio = *started.value();
  // Fixed before any command, so each meter reading taken in the steps below gives the same answer
  // on every run.
  radio.pin_meter(0x02, 120);  // S9
  radio.pin_meter(0x11, 128);
  radio.pin_meter(0x12, 0);
  radio.pin_meter(0x13, 60);
  radio.pin_meter(0x14, 30);

  // Every step starts a fresh rigctl process, so only the simulated radio carries state from one
  // step to the next. The order of steps therefore matters: the "f" after "V VFOA" expects 7100000
  // because the first step set it on VFO A.
  struct Step {
    std::vector<std::string> command;
    std::string expected;  // rigctl's standard output, lines joined by '|'
    std::function<bool(const RadioState&)> radio_holds;  // checked after the command, if any
  };
  // 0.25 × 255 = 63.75, so either rounding is accepted. The readback "0.247059" that rigctl prints
  // is 63/255.
  const auto level = [](std::uint8_t RadioState::*field) {
    // 0.25 of the 0..255 scale.
    return [field](const RadioState& s) { return s.*field == 64 || s.*field == 63; };
  };
  // The last three steps turn the radio off and on again, then check that VFO A still reads
  // 7100000.
  const std::vector<Step> steps = {
      {{"F", "7100000"}, "", [](const RadioState& s) { return s.vfo[0].frequency_hz == 7100000; }},
      {{"f"}, "7100000", nullptr},
      {{"M", "USB", "2400"}, "", [](const RadioState& s) { return s.vfo[0].mode_code == 0x01; }},
      {{"m"}, "USB|2400", nullptr},
      {{"M", "LSB", "0"}, "", nullptr},
      {{"m"}, "LSB|2400", nullptr},  // rigctl's normal SSB passband
      {{"M", "PKTUSB", "1200"}, "", [](const RadioState& s) { return s.vfo[0].data_mode; }},
      {{"m"}, "PKTUSB|1200", nullptr},
      {{"M", "CW", "500"}, "", [](const RadioState& s) { return s.vfo[0].mode_code == 0x03; }},
      {{"m"}, "CW|500", nullptr},
      {{"M", "AM", "6000"}, "", nullptr},
      {{"m"}, "AM|6000", nullptr},
      {{"M", "USB", "0"}, "", nullptr},
      {{"V", "VFOB"}, "", [](const RadioState& s) { return s.active_vfo == 1; }},
      {{"F", "3650000"}, "", [](const RadioState& s) { return s.vfo[1].frequency_hz == 3650000; }},
      {{"V", "VFOA"}, "", [](const RadioState& s) { return s.active_vfo == 0; }},
      {{"f"}, "7100000", nullptr},
      {{"S", "1", "VFOB"}, "", [](const RadioState& s) { return s.split; }},
      {{"s"}, "1|VFOB", nullptr},
      {{"S", "0", "VFOA"}, "", [](const RadioState& s) { return !s.split; }},
      {{"s"}, "0|VFOA", nullptr},
      {{"l", "STRENGTH"}, "0", nullptr},
      {{"T", "1"}, "", [](const RadioState& s) { return s.transmitting; }},
      {{"t"}, "1", nullptr},
      {{"l", "RFPOWER_METER"}, "0.421053", nullptr},  // rigctl's IC-7300 scales
      {{"l", "SWR"}, "1.000000", nullptr},
      {{"l", "ALC"}, "0.500000", nullptr},
      {{"l", "COMP_METER"}, "3.461538", nullptr},
      {{"T", "0"}, "", [](const RadioState& s) { return !s.transmitting; }},
      {{"t"}, "0", nullptr},
      {{"L", "AF", "0.25"}, "", level(&RadioState::af_gain)},
      {{"l", "AF"}, "0.247059", nullptr},
      {{"L", "RF", "0.25"}, "", level(&RadioState::rf_gain)},
      {{"l", "RF"}, "0.247059", nullptr},
      {{"L", "SQL", "0.25"}, "", level(&RadioState::squelch)},
      {{"l", "SQL"}, "0.247059", nullptr},
      {{"L", "NR", "0.25"}, "", level(&RadioState::noise_reduction_level)},
      {{"l", "NR"}, "0.247059", nullptr},
      {{"L", "NB", "0.25"}, "", level(&RadioState::noise_blanker_level)},
      {{"l", "NB"}, "0.247059", nullptr},
      {{"L", "MICGAIN", "0.25"}, "", level(&RadioState::mic_gain)},
      {{"l", "MICGAIN"}, "0.247059", nullptr},
      {{"L", "COMP", "0.25"}, "", level(&RadioState::comp_level)},
      {{"l", "COMP"}, "0.247059", nullptr},
      {{"L", "MONITOR_GAIN", "0.25"}, "", level(&RadioState::monitor_level)},
      {{"l", "MONITOR_GAIN"}, "0.247059", nullptr},
      {{"L", "RFPOWER", "0.25"}, "", level(&RadioState::rf_power)},
      {{"l", "RFPOWER"}, "0.247059", nullptr},
      {{"L", "USB_AF", "0.25"}, "", level(&RadioState::usb_rx_level)},
      {{"l", "USB_AF"}, "0.247059", nullptr},
      {{"L", "PREAMP", "2"}, "", [](const RadioState& s) { return s.preamp == 2; }},
      {{"l", "PREAMP"}, "2", nullptr},
      {{"L", "PREAMP", "0"}, "", [](const RadioState& s) { return s.preamp == 0; }},
      {{"L", "ATT", "20"}, "", [](const RadioState& s) { return s.attenuator; }},
      {{"l", "ATT"}, "20", nullptr},
      {{"L", "ATT", "0"}, "", [](const RadioState& s) { return !s.attenuator; }},
      {{"L", "AGC", "3"}, "", nullptr},
      {{"l", "AGC"}, "3", nullptr},
      {{"U", "NB", "1"}, "", [](const RadioState& s) { return s.noise_blanker; }},
      {{"u", "NB"}, "1", nullptr},
      {{"U", "NR", "1"}, "", [](const RadioState& s) { return s.noise_reduction; }},
      {{"u", "NR"}, "1", nullptr},
      {{"U", "TUNER", "1"}, "", [](const RadioState& s) { return s.tuner; }},
      {{"u", "TUNER"}, "1", nullptr},
      {{"U", "COMP", "1"}, "", [](const RadioState& s) { return s.compressor; }},
      {{"u", "COMP"}, "1", nullptr},
      {{"U", "COMP", "0"}, "", [](const RadioState& s) { return !s.compressor; }},
      {{"u", "COMP"}, "0", nullptr},
      {{"set_powerstat", "0"}, "", [](const RadioState& s) { return !s.powered_on; }},
      {{"set_powerstat", "1"}, "", [](const RadioState& s) { return s.powered_on; }},
      {{"get_powerstat"}, "1", nullptr},
      {{"f"}, "7100000", nullptr},
  };
  // Prints a Markdown table of the session to standard output, whatever the results.
  std::cout << "| rigctl command | result |\n|---|---|\n";
  for (const Step& step : steps) {
    const std::string command = joined(step.command);
    SCOPED_TRACE(command);
    // rigctl opens the port anew on every step and exits before the next one.
    const RigctlRun run = rigctl(program, radio.port_path(), step.command);
    std::string output = run.output;
    // Trailing newlines are dropped and inner ones become '|', e.g. "USB\n2400\n" gives
    // "USB|2400", to match `expected`.
    while (!output.empty() && output.back() == '\n')
      output.pop_back();
    std::replace(output.begin(), output.end(), '\n', '|');
    // A run that did not exit normally shows here as "exit -1".
    std::cout << "| `" << command << "` | "
              << (run.status == 0 ? "ok" : "exit " + std::to_string(run.status))
              << (output.empty() ? "" : ": " + output) << " |\n";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(output, step.expected);
    // A null predicate means only the printed output is checked for that step.
    if (step.radio_holds) {
      // The state is read after rigctl has exited.
      EXPECT_TRUE(step.radio_holds(radio.state())) << "the radio's state";
    }
  }

  // The state dump rigctl builds from its own knowledge of the model, after opening the port.
  const RigctlRun dump = rigctl(program, radio.port_path(), {"dump_state"});
  EXPECT_EQ(dump.status, 0);
  // rfind with position 0 is a starts-with test: the dump must begin with the lines "1" and
  // "3073", the second being the model given with -m.
  EXPECT_EQ(dump.output.rfind("1\n3073\n", 0), 0u) << dump.output.substr(0, 40);
  // Only the dump's line count is recorded, not its content.
  std::cout << "| `dump_state` | " << (dump.status == 0 ? "ok" : "failed") << ": "
            << std::count(dump.output.begin(), dump.output.end(), '\n') << " lines |\n";
}

}  // namespace
}  // namespace veltrona::sim
