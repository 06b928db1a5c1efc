// A simulated IC-7300 behind a pseudo-terminal, for tests and for running the program without a
// radio: it answers the controller's CI-V frames from its own state, reports changes made "on
// the radio", streams the scope and can be told to misbehave.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "veltrona/ic7300_sim/radio_state.hpp"
#include "veltrona/result.hpp"

namespace veltrona::sim {

// Ways the simulated radio can misbehave; each one is switched on and off on its own.
enum class Fault : std::uint8_t {
  Silent,           // hears, logs and carries out commands, but nothing it sends arrives
  ClosePort,        // closes the pseudo-terminal: the controller's reads fail; off opens a new one
  Garbage,          // stray bytes (never FE) between the frames it sends
  Echo,             // while on, sends every received frame back first, as "echo back" does
  DropDivisionOne,  // scope sweeps arrive without their division 01
};

struct SimulatorOptions {
  // A symbolic link kept pointing at the pseudo-terminal; empty for none.
  std::filesystem::path link_path;
  // Every received frame is appended here with its time; empty for no log file.
  std::filesystem::path log_path;
  // At most this many received frames are kept in memory (the oldest half goes when it is
  // reached): a simulator running on its own for hours must not grow without end.
  std::size_t memory_log_limit = std::numeric_limits<std::size_t>::max();
  RadioState initial_state;
  // Scope sweeps are never sent closer together than this, and never faster than a third of
  // the line's capacity at the controller's baud rate allows, so that poll replies get through.
  std::chrono::milliseconds sweep_interval{80};
  // The radio's CI-V address (its menu setting); frames to any other address are not its own.
  std::uint8_t address = 0x94;
  // How long the run of FE bytes before 18 01 must last on the line to wake a sleeping radio:
  // 150 bytes at 115200 bauds (at an unknown speed, as at 115200).
  std::chrono::microseconds wake_preamble_time{13'000};
  // From 18 01 until the radio answers anything.
  std::chrono::milliseconds boot_time{4000};
  // How long a tuner start (1C 01 02) reports "tuning" before the tuner is on.
  std::chrono::milliseconds tuning_time{1000};
  // Seed of the scope noise, the meter jitter and the garbage bytes.
  std::uint32_t seed = 7300;
};

struct ReceivedFrame {
  std::chrono::steady_clock::time_point time;  // when its FD arrived
  std::vector<std::uint8_t> bytes;             // FE FE to FD; a longer preamble counts below
  std::size_t preamble_length = 2;             // FE bytes in front of the address bytes
};

class SimulatedRadio {
 public:
  // Opens the pseudo-terminal, makes the link and starts the radio's thread.
  static Result<std::unique_ptr<SimulatedRadio>> start(SimulatorOptions options = {});
  ~SimulatedRadio();  // stops the thread, closes the pseudo-terminal, removes the link
  SimulatedRadio(const SimulatedRadio&) = delete;
  SimulatedRadio& operator=(const SimulatedRadio&) = delete;

  // The slave side the controller opens (changes when ClosePort is switched off again).
  std::string port_path() const;

  RadioState state() const;
  // Replaces the whole state silently (no report to the controller).
  void set_state(const RadioState& state);

  // Operator actions on the radio's own front panel; each reports the change unasked to the
  // broadcast address (00 frequency, 01 mode and filter), unless the radio is off or silent.
  void turn_dial(std::int64_t delta_hz);
  void tune(std::uint64_t hz);
  void change_mode(std::uint8_t mode_code, std::uint8_t filter);
  void key_transmitter(bool on);  // no report: the controller learns it from its 1C 00 poll

  void set_fault(Fault fault, bool on);
  bool fault(Fault fault) const;

  // Fixes the reading of one meter (15 xx sub-command) or, with nullopt, lets it move again.
  void pin_meter(std::uint8_t meter, std::optional<std::uint8_t> reading);

  std::vector<ReceivedFrame> received_frames() const;
  void clear_log();
  // Waits until `ready` holds for the log of received frames, or the time-out passes.
  bool wait_for_log(const std::function<bool(const std::vector<ReceivedFrame>&)>& ready,
                    std::chrono::milliseconds timeout) const;
  // Waits until one received frame satisfies `match`.
  bool wait_for_frame(const std::function<bool(const ReceivedFrame&)>& match,
                      std::chrono::milliseconds timeout) const;

  std::uint64_t sweeps_sent() const;
  std::uint64_t bytes_received() const;

  struct Impl;

 private:
  explicit SimulatedRadio(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Frames whose command bytes (after FE FE 94 E0, before FD) start with `prefix`.
bool frame_starts_with(const ReceivedFrame& frame, std::initializer_list<std::uint8_t> prefix);

}  // namespace veltrona::sim
