// What the program and its port guardian say to each other, one byte per note, and the bytes
// the guardian writes to the radio when the program has gone without closing the link.
#pragma once

#include <cstdint>

#include "veltrona/comm/civ_codec.hpp"

namespace veltrona::comm::guardian {

inline constexpr char NOTE_ARMED = 'A';     // guardian -> program: set up, watching
inline constexpr char NOTE_KEYED = 'K';     // program -> guardian: the transmitter may be keyed
inline constexpr char NOTE_UNKEYED = 'U';   // program -> guardian: it is not
inline constexpr char NOTE_RELEASED = 'R';  // program -> guardian: the link was closed properly

// The unkey frame (1C 00 00) twice: should the program have died half-way through writing a
// frame, the first copy ends that broken frame (the radio rejects it) and the second one
// arrives whole.
inline CivFrame unkey_frames() {
  const std::uint8_t off = 0x00;
  CivFrame once = build_frame(0x1C, 0x00, std::span<const std::uint8_t>(&off, 1));
  CivFrame twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  return twice;
}

}  // namespace veltrona::comm::guardian
