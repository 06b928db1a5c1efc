// Turns one accepted CI-V frame from the radio into at most one LinkEvent, and reassembles the
// scope's numbered divisions into whole sweeps. Runs on the link worker's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "veltrona/comm/link_messages.hpp"
#include "veltrona/radio_ranges.hpp"

namespace veltrona::comm {

// No real sweep comes near this (one is 475 bytes, twice that after a lost division 01): past
// it, the divisions gathered so far are given up and gathering starts over.
inline constexpr std::size_t MAX_SWEEP_BUFFER = 4096;

// A reported frequency outside the radio's tuning range is not believed.
inline constexpr std::uint64_t MIN_REPORTED_FREQUENCY = kFrequencyRange.lowest;
inline constexpr std::uint64_t MAX_REPORTED_FREQUENCY = kFrequencyRange.highest;

// The part of the worker's own state the decoder reads and writes.
struct DecoderState {
  std::vector<std::uint8_t> sweep_buffer;
  // The division the sweep being gathered needs next (BCD 02..11); 0 while waiting for a
  // division 01. A sweep that misses one is dropped alone.
  std::uint8_t next_division = 0;
  bool worker_transmitting = false;  // written by every transmit-state reply
  // What division 01 of the sweep being gathered said of the scope's geometry.
  std::optional<event::ScopeGeometry> geometry;
};

// `frame` is an accepted frame (see is_accepted_frame). Frames that mean nothing to the
// program, and values outside what the radio takes (a frequency beyond its range, a fourth
// filter, an AGC of 9, a level field above 255 or not decimal), give no event.
std::optional<LinkEvent> decode_frame(std::span<const std::uint8_t> frame, DecoderState& state);

}  // namespace veltrona::comm
