// ic7300-sim: a simulated IC-7300 on a pseudo-terminal. Prints the port path, keeps a symbolic
// link to it (/tmp/veltrona-ic7300 unless told otherwise), and takes front-panel actions and
// faults as lines on its standard input until "quit", end of input with --exit-at-eof, or a
// termination signal.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <variant>

#include "script_line.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace {

using namespace veltrona;
using namespace veltrona::sim;

constexpr const char* DEFAULT_LINK = "/tmp/veltrona-ic7300";

void print_usage() {
  std::cout << "usage : ic7300-sim [--link CHEMIN | --no-link] [--log FICHIER] [--off]\n"
               "                   [--seed N] [--address HEXA] [--boot MS] [--exit-at-eof]\n"
               "Lignes acceptées sur l'entrée standard :\n"
            << script_help() << behaviour_help();
}

// The active VFO and every level are printed on one line, then flushed so a reader on a pipe sees
// it at once.
void show_state(const RadioState& s) {
  const auto& v = s.active();
  std::printf(
      "VFO %c %llu Hz mode %02X filtre %u data %d | split %d | %s%s | AF %u RF %u SQL %u PWR %u "
      "MIC %u COMP %u MON %u NB %u NR %u USB-RX %u USB-TX %u | préampli %u AGC %u ATT %d "
      "ATU %d NB %d NR %d | scope %d/%d\n",
      s.active_vfo == 0 ? 'A' : 'B', static_cast<unsigned long long>(v.frequency_hz), v.mode_code,
      v.filter, v.data_mode, s.split, s.powered_on ? "allumé" : "éteint",
      s.transmitting ? " EMISSION" : "", s.af_gain, s.rf_gain, s.squelch, s.rf_power, s.mic_gain,
      s.comp_level, s.monitor_level, s.noise_blanker_level, s.noise_reduction_level, s.usb_rx_level,
      s.usb_tx_level, s.preamp, s.agc, s.attenuator, s.tuner, s.noise_blanker, s.noise_reduction,
      s.scope_on, s.scope_output);
  std::fflush(stdout);
}

// Returns false when the script asks to quit.
bool perform(SimulatedRadio& radio, const ScriptAction& action) {
  // Each handler returns true to keep running; only Quit returns false. The comma expressions make
  // the call, then yield true.
  struct Performer {
    SimulatedRadio& radio;
    bool operator()(const script::Nothing&) const { return true; }
    bool operator()(const script::TurnDial& a) const { return radio.turn_dial(a.delta_hz), true; }
    bool operator()(const script::Tune& a) const { return radio.tune(a.hz), true; }
    bool operator()(const script::ChangeMode& a) const {
      return radio.change_mode(a.mode_code, a.filter), true;
    }
    bool operator()(const script::KeyTransmitter& a) const {
      return radio.key_transmitter(a.on), true;
    }
    bool operator()(const script::SetFault& a) const {
      radio.set_fault(a.fault, a.on);
      // When the ClosePort fault is cleared, the port path is printed again on standard output, as
      // at start.
      if (a.fault == Fault::ClosePort && !a.on) std::cout << radio.port_path() << std::endl;
      return true;
    }
    bool operator()(const script::PinMeter& a) const {
      return radio.pin_meter(a.meter, a.reading), true;
    }
    bool operator()(const script::Sleep& a) const {
      std::this_thread::sleep_for(std::chrono::milliseconds(a.milliseconds));
      return true;
    }
    // This reads, changes and writes back the whole state; a half span that is not given keeps its
    // current value.
    bool operator()(const script::ScopeCentre& a) const {
      RadioState s = radio.state();
      s.scope_fixed = false;
      if (a.half_span_hz) s.scope_half_span_hz = *a.half_span_hz;
      return radio.set_state(s), true;
    }
    bool operator()(const script::ScopeFixed& a) const {
      RadioState s = radio.state();
      s.scope_fixed = true;
      s.scope_fixed_lower_hz = a.lower_hz;
      s.scope_fixed_upper_hz = a.upper_hz;
      return radio.set_state(s), true;
    }
    bool operator()(const script::ShowState&) const { return show_state(radio.state()), true; }
    bool operator()(const script::Quit&) const { return false; }
  };
  return std::visit(Performer{radio}, action);
}

}  // namespace

int main(int argc, char** argv) {
  SimulatorOptions options;
  // --no-link clears this path, and an empty path later means no link is reported.
  options.link_path = DEFAULT_LINK;
  // Nobody reads the in-memory log here (the --log file has everything): keep it small.
  options.memory_log_limit = 1024;
  bool exit_at_eof = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last falls through to the unknown-option branch, so a
    // lone "--seed" exits with status 2.
    const bool has_value = i + 1 < argc;
    if (arg == "--link" && has_value) {
      options.link_path = argv[++i];
    } else if (arg == "--no-link") {
      options.link_path.clear();
    } else if (arg == "--log" && has_value) {
      options.log_path = argv[++i];
    } else if (arg == "--off") {
      options.initial_state.powered_on = false;
    } else if (arg == "--seed" && has_value) {
      const auto seed = parse_unsigned(argv[++i], UINT32_MAX);
      if (!seed) {
        std::cerr << "--seed : nombre attendu\n";
        return 2;
      }
      options.seed = static_cast<std::uint32_t>(*seed);
    } else if (arg == "--address" && has_value) {
      const std::string text = argv[++i];
      char* end = nullptr;
      // Base 16, so "94" gives 0x94. Empty text, trailing characters or a value above 0xDF are
      // refused.
      const unsigned long address = std::strtoul(text.c_str(), &end, 16);
      if (text.empty() || *end != '\0' || address > 0xDF) {
        std::cerr << "--address : adresse CI-V hexadécimale attendue (00..DF)\n";
        return 2;
      }
      options.address = static_cast<std::uint8_t>(address);
    } else if (arg == "--boot" && has_value) {
      // The boot time is capped at 60,000 ms, about one minute.
      const auto ms = parse_unsigned(argv[++i], 60'000);
      if (!ms) {
        std::cerr << "--boot : nombre de millisecondes attendu\n";
        return 2;
      }
      options.boot_time = std::chrono::milliseconds(*ms);
    } else if (arg == "--exit-at-eof") {
      exit_at_eof = true;
    } else if (arg == "--help" || arg == "-h") {
      print_usage();
      return 0;
    } else {
      std::cerr << "option inconnue : " << arg << "\n";
      print_usage();
      return 2;
    }
  }

  // Started in the background from a shell, reading the terminal must end the script input
  // (EIO) rather than stop the whole simulator.
  signal(SIGTTIN, SIG_IGN);
  // Termination signals are read from a descriptor, beside standard input, by this thread.
  sigset_t signals;
  // These signals are blocked before the radio starts, so any thread started afterwards inherits
  // the mask. Only the signalfd below then receives them.
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  const int signal_fd = signalfd(-1, &signals, SFD_CLOEXEC);
  if (signal_fd < 0) {
    std::perror("signalfd");
    return 1;
  }

  auto started = SimulatedRadio::start(options);
  if (!started) {
    std::cerr << "ic7300-sim : " << started.error() << "\n";
    return 1;
  }
  auto& radio = *started.value();
  // The port path is the first line on standard output, and endl flushes it so a script waiting
  // for it can go on.
  std::cout << radio.port_path() << std::endl;
  if (!options.link_path.empty()) {
    std::cerr << "ic7300-sim : " << options.link_path.string() << " -> " << radio.port_path()
              << " (adresse CI-V " << std::hex << int(options.address) << std::dec << ")\n";
  }

  std::string pending;
  bool input_open = true;
  for (;;) {
    // Once input has closed, a descriptor of -1 makes poll ignore that entry, so the loop waits
    // only for signals.
    std::array<pollfd, 2> watch{pollfd{signal_fd, POLLIN, 0},
                                pollfd{input_open ? STDIN_FILENO : -1, POLLIN, 0}};
    // A failed poll, such as one interrupted by a signal, is simply retried.
    if (::poll(watch.data(), watch.size(), -1) < 0) continue;
    // Signals are checked first, so a termination signal ends the loop even with input still
    // waiting.
    if ((watch[0].revents & POLLIN) != 0) break;
    // POLLHUP is read too, so the read below returns 0 and marks the input closed.
    if ((watch[1].revents & (POLLIN | POLLHUP)) == 0) continue;
    char chunk[512];
    const ssize_t count = ::read(STDIN_FILENO, chunk, sizeof chunk);
    // Zero means end of input; a negative count is an error such as EIO for a background read with
    // SIGTTIN ignored. Either closes input, and without --exit-at-eof the simulator keeps serving
    // until a signal arrives.
    if (count <= 0) {
      input_open = false;
      if (exit_at_eof) break;
      continue;
    }
    // Pending keeps a partial line across reads. A read ending in the middle of a line leaves that
    // part here until its newline arrives.
    pending.append(chunk, static_cast<std::size_t>(count));
    bool quit = false;
    // Splitting stops after quit, and any lines still pending are dropped.
    for (std::size_t end; !quit && (end = pending.find('\n')) != std::string::npos;) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      // "help" is answered here rather than by the script parser.
      if (line == "help") {
        std::cout << script_help() << behaviour_help() << std::flush;
        continue;
      }
      const auto action = parse_script_line(line);
      // A line that does not parse is reported on standard error and skipped; the simulator goes
      // on.
      if (!action) {
        std::cerr << action.error() << "\n";
        continue;
      }
      quit = !perform(radio, action.value());
    }
    if (quit) break;
  }
  ::close(signal_fd);
  // Quit, a termination signal and end of input with --exit-at-eof all return 0.
  return 0;
}
