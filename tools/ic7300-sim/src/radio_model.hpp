// The simulated radio's behaviour on CI-V address 0x94, apart from any port: one frame from the
// controller in, the radio's answers out; plus the frames it sends on its own (reports of
// front-panel changes, scope sweeps).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "band_model.hpp"
#include "frame_reader.hpp"
#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/ic7300_sim/radio_state.hpp"

namespace veltrona::sim {

using Clock = std::chrono::steady_clock;

struct ModelSettings {
  std::size_t wake_preamble_bytes = 16;
  // How long the controller stays awake after a wake-up run of FE, waiting for 18 01.
  std::chrono::milliseconds wake_listen_time{10'000};
  std::chrono::milliseconds tuning_time{1000};
  std::uint32_t seed = 7300;
};

inline constexpr std::size_t SCOPE_POINTS = 475;
inline constexpr std::uint32_t SCOPE_HALF_SPAN_HZ = 25'000;

class RadioModel {
 public:
  RadioModel(const RadioState& initial, const ModelSettings& settings);

  // The radio's answers to one frame (none when it is off or the frame is not for it).
  std::vector<comm::CivFrame> handle(const IncomingFrame& frame, Clock::time_point now);
  // Lets time-bound actions (a tuner run) finish.
  void advance(Clock::time_point now);

  RadioState& state() { return state_; }
  const RadioState& state() const { return state_; }

  void pin_meter(std::uint8_t meter, std::optional<std::uint8_t> reading);

  // Unsolicited reports of the active VFO, to the broadcast address.
  comm::CivFrame frequency_report() const;
  comm::CivFrame mode_report() const;

  bool scope_streaming() const;
  // One sweep: divisions 01..11 (01 left out when asked), 475 amplitudes over 02..11.
  std::vector<comm::CivFrame> scope_sweep(bool with_division_one);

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
};

// FE FE destination 94 body FD.
comm::CivFrame radio_frame(std::uint8_t destination, std::initializer_list<std::uint8_t> head,
                           std::span<const std::uint8_t> tail = {});

}  // namespace veltrona::sim
