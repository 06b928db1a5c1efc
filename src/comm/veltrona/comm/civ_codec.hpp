// The CI-V byte level: frames to the radio, BCD frequency and level fields, and the splitter
// that cuts the received byte stream into accepted frames, in place.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "veltrona/mode.hpp"

namespace veltrona::comm {

inline constexpr std::uint8_t TRANSCEIVER_ADDRESS = 0x94;
inline constexpr std::uint8_t CONTROLLER_ADDRESS = 0xE0;
inline constexpr std::uint8_t BROADCAST_ADDRESS = 0x00;
inline constexpr std::uint8_t PREAMBLE = 0xFE;
inline constexpr std::uint8_t END_OF_MESSAGE = 0xFD;

// Past this many unparsed bytes without an end of message, a partial frame is given up.
inline constexpr std::size_t MAX_PARTIAL_FRAME = 1024;
// The shortest frame: FE FE destination source command FD.
inline constexpr std::size_t MIN_FRAME_LENGTH = 6;

using CivFrame = std::vector<std::uint8_t>;

// FE FE 94 E0 command [sub-command] data FD.
CivFrame build_frame(std::uint8_t command, std::optional<std::uint8_t> sub_command,
                     std::span<const std::uint8_t> data = {});

// Ten decimal digits, least significant pair first; digits above 1 GHz are dropped.
std::array<std::uint8_t, 5> encode_frequency(std::uint64_t hz);
// Nibbles above 9 are not rejected: they contribute their value.
std::uint64_t decode_frequency(std::span<const std::uint8_t, 5> bytes);
// 0..255 as 0H TU.
std::array<std::uint8_t, 2> encode_level(std::uint8_t level);
// Big-endian BCD pairs, clamped to 255; one byte alone is its BCD value, no byte is 0.
std::uint8_t decode_level(std::span<const std::uint8_t> bytes);
// A level as the radio reports it: BCD digits only, worth at most 255; anything else is no value.
std::optional<std::uint8_t> read_level(std::span<const std::uint8_t> bytes);

// The two VFOs as the radio's 25 and 26 commands name them: the selected one (00), whichever
// of A and B it is, and the other one (01).
enum class VfoSlot : std::uint8_t { Selected = 0x00, Unselected = 0x01 };

// 25 slot: asks for that VFO's frequency; with `hz`, sets it (25 slot + 5 BCD bytes).
CivFrame encode_vfo_frequency(VfoSlot vfo);
CivFrame encode_vfo_frequency(VfoSlot vfo, std::uint64_t hz);
// 26 slot: asks for that VFO's mode, data mode and filter; with them, sets all three
// (26 slot mode data filter; data 00 off, 01 on; filter 1..3).
CivFrame encode_vfo_mode(VfoSlot vfo);
CivFrame encode_vfo_mode(VfoSlot vfo, Mode mode, bool data, std::uint8_t filter);

// The data of 21 00: the RIT/delta-TX offset as 10 Hz|1 Hz, 1 kHz|100 Hz BCD pairs and a sign
// byte (00 up, 01 down); -9999..9999 Hz.
std::array<std::uint8_t, 3> encode_rit_offset(int hz);

// Whether a candidate frame (FE FE ... FD) comes from the radio (at `radio`, its CI-V address)
// to us or to everyone.
inline bool is_accepted_frame(std::span<const std::uint8_t> frame,
                              std::uint8_t radio = TRANSCEIVER_ADDRESS) {
  return frame.size() >= MIN_FRAME_LENGTH &&
         (frame[2] == CONTROLLER_ADDRESS || frame[2] == BROADCAST_ADDRESS) && frame[3] == radio;
}

// Removes complete frames from the front of `buffer` and calls `accept` with a view of each
// accepted one (FE FE E0|00 radio ... FD), in order. Rejected frames and the stray bytes before a
// preamble are removed silently. The view is valid only during the call. Consumed bytes are
// removed once, at the end, by moving the remaining tail to the front.
template <class Accept>
void split_frames(std::vector<std::uint8_t>& buffer, Accept&& accept,
                  std::uint8_t radio = TRANSCEIVER_ADDRESS) {
  const auto begin = buffer.begin();
  std::size_t consumed = 0;
  while (buffer.size() - consumed >= 2) {
    const auto rest = begin + static_cast<std::ptrdiff_t>(consumed);
    const auto preamble = std::adjacent_find(
        rest, buffer.end(),
        [](std::uint8_t a, std::uint8_t b) { return a == PREAMBLE && b == PREAMBLE; });
    if (preamble == buffer.end()) break;
    const auto end_mark = std::find(preamble, buffer.end(), END_OF_MESSAGE);
    if (end_mark == buffer.end()) {
      if (buffer.size() - consumed > MAX_PARTIAL_FRAME) {
        consumed = static_cast<std::size_t>(preamble - begin) + 1;
      }
      break;
    }
    const std::span<const std::uint8_t> frame(&*preamble,
                                              static_cast<std::size_t>(end_mark - preamble) + 1);
    consumed = static_cast<std::size_t>(end_mark - begin) + 1;
    if (is_accepted_frame(frame, radio)) accept(frame);
  }
  if (consumed > 0) buffer.erase(begin, begin + static_cast<std::ptrdiff_t>(consumed));
}

}  // namespace veltrona::comm
