// The simulated radio's behaviour on CI-V address 0x94, apart from any port: one frame from the
// controller in, the radio's answers out; plus the frames it sends on its own (reports of
// front-panel changes, scope sweeps).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <vector>

#include "band_model.hpp"
#include "civ_bytes.hpp"
#include "frame_reader.hpp"
#include "veltrona/ic7300_sim/radio_state.hpp"

namespace veltrona::sim {

using Clock = std::chrono::steady_clock;

struct ModelSettings {
  // The radio's CI-V address: it answers frames sent to it, from it.
  std::uint8_t address = IC7300_DEFAULT_ADDRESS;
  // FE bytes that must come before a frame to wake a sleeping radio (the frame's own two
  // counted): about 13 ms of line time, 150 bytes at 115200 bauds.
  std::size_t wake_preamble_bytes = 150;
  // How long the controller stays awake after a wake-up run of FE, waiting for 18 01.
  std::chrono::milliseconds wake_listen_time{10'000};
  std::chrono::milliseconds tuning_time{1000};
  // From 18 01 until the radio answers anything: it boots.
  std::chrono::milliseconds boot_time{4000};
  std::uint32_t seed = 7300;
};

inline constexpr std::size_t SCOPE_POINTS = 475;

class RadioModel {
 public:
  RadioModel(const RadioState& initial, const ModelSettings& settings);

  // The radio's answers to one frame (none when it is off or the frame is not for it).
  std::vector<Frame> handle(const IncomingFrame& frame, Clock::time_point now);
  // Lets time-bound actions (a tuner run, a boot) finish.
  void advance(Clock::time_point now);
  // On and booted: it answers and reports.
  bool awake() const { return state_.powered_on && !booting_; }

  RadioState& state() { return state_; }
  const RadioState& state() const { return state_; }

  void pin_meter(std::uint8_t meter, std::optional<std::uint8_t> reading);
  // The wake-up preamble lasts a time on the line, so its length in bytes follows the speed.
  void set_wake_preamble_bytes(std::size_t bytes) { settings_.wake_preamble_bytes = bytes; }

  // Unsolicited reports of the active VFO, to the broadcast address.
  Frame frequency_report() const;
  Frame mode_report() const;

  bool scope_streaming() const;
  // One sweep: divisions 01..11 (01 left out when asked), 475 amplitudes over 02..11.
  std::vector<Frame> scope_sweep(bool with_division_one);
  // The lowest and highest frequency of the scope's picture now.
  std::pair<std::uint64_t, std::uint64_t> scope_edges() const;

 private:
  std::optional<std::uint8_t> meter_reading(std::uint8_t meter);
  std::uint8_t* level_for(std::uint8_t sub_command);

  RadioState state_;
  ModelSettings settings_;
  BandModel band_;
  std::mt19937 noise_;
  std::array<std::optional<std::uint8_t>, 256> pinned_meters_{};
  Clock::time_point tuning_done_{};
  Clock::time_point listening_until_{};
  bool booting_ = false;
  Clock::time_point booted_at_{};
};

// FE FE destination source body FD.
Frame radio_frame(std::uint8_t destination, std::uint8_t source,
                  std::initializer_list<std::uint8_t> head,
                  std::span<const std::uint8_t> tail = {});

}  // namespace veltrona::sim
