// The CI-V byte level: frames to the radio, BCD frequency and level fields, and the splitter
// that cuts the received byte stream into accepted frames, in place.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace veltrona::comm {

inline constexpr std::uint8_t TRANSCEIVER_ADDRESS = 0x94;
inline constexpr std::uint8_t CONTROLLER_ADDRESS = 0xE0;
inline constexpr std::uint8_t BROADCAST_ADDRESS = 0x00;
inline constexpr std::uint8_t PREAMBLE = 0xFE;
inline constexpr std::uint8_t END_OF_MESSAGE = 0xFD;

using CivFrame = std::vector<std::uint8_t>;

// FE FE 94 E0 command [sub-command] data FD.
CivFrame build_frame(std::uint8_t command, std::optional<std::uint8_t> sub_command,
                     std::span<const std::uint8_t> data = {});

std::array<std::uint8_t, 5> encode_frequency(std::uint64_t hz);
std::uint64_t decode_frequency(std::span<const std::uint8_t, 5> bytes);
std::array<std::uint8_t, 2> encode_level(std::uint8_t level);
std::uint8_t decode_level(std::span<const std::uint8_t> bytes);

// Removes complete frames from the front of `buffer` and calls `accept` with each accepted one
// (FE FE E0|00 94 ... FD), in order.
template <class Accept>
void split_frames(std::vector<std::uint8_t>& buffer, Accept&& accept);

}  // namespace veltrona::comm
