// Frame building and the BCD packing of frequencies and levels for the CI-V link.
#include "veltrona/comm/civ_codec.hpp"

namespace veltrona::comm {

namespace {
// Reads one packed byte as two decimal digits, the high nibble the tens and the low nibble the
// units: 0x45 gives 45.
std::uint32_t bcd_value(std::uint8_t byte) {
  return (byte >> 4) * 10u + (byte & 0x0Fu);
}
}  // namespace

CivFrame build_frame(std::uint8_t command, std::optional<std::uint8_t> sub_command,
                     std::span<const std::uint8_t> data) {
  // Six fixed bytes (two preambles, two addresses, the command and the end mark), plus the
  // sub-command when given, plus the data. A sub-command and five data bytes make a 12-byte frame.
  CivFrame frame(6 + (sub_command ? 1 : 0) + data.size());
  frame[0] = PREAMBLE;
  frame[1] = PREAMBLE;
  frame[2] = TRANSCEIVER_ADDRESS;
  frame[3] = CONTROLLER_ADDRESS;
  frame[4] = command;
  std::size_t next = 5;
  // The data starts at byte 6 after a sub-command and at byte 5 without one.
  if (sub_command) frame[next++] = *sub_command;
  std::copy(data.begin(), data.end(), frame.begin() + static_cast<std::ptrdiff_t>(next));
  frame.back() = END_OF_MESSAGE;
  return frame;
}

CivFrame encode_vfo_frequency(VfoSlot vfo) {
  // The sub-command is the VFO byte and no data follows. The overload below adds the frequency
  // field to the same command.
  return build_frame(0x25, static_cast<std::uint8_t>(vfo));
}

CivFrame encode_vfo_frequency(VfoSlot vfo, std::uint64_t hz) {
  return build_frame(0x25, static_cast<std::uint8_t>(vfo), encode_frequency(hz));
}

CivFrame encode_vfo_mode(VfoSlot vfo) {
  return build_frame(0x26, static_cast<std::uint8_t>(vfo));
}

CivFrame encode_vfo_mode(VfoSlot vfo, Mode mode, bool data, std::uint8_t filter) {
  // Sent after the VFO byte in this order: the mode, the data flag as 01 or 00, then the filter.
  const std::array<std::uint8_t, 3> fields{static_cast<std::uint8_t>(mode),
                                           static_cast<std::uint8_t>(data ? 0x01 : 0x00), filter};
  return build_frame(0x26, static_cast<std::uint8_t>(vfo), fields);
}

// Packs ten decimal digits, least significant pair first, with tens in the high nibble. 14 074 000
// Hz gives 00 40 07 14 00. Digits beyond the tenth are dropped.
std::array<std::uint8_t, 5> encode_frequency(std::uint64_t hz) {
  std::array<std::uint8_t, 5> field{};
  for (auto& byte : field) {
    const auto low = static_cast<std::uint8_t>(hz % 10);
    hz /= 10;
    const auto high = static_cast<std::uint8_t>(hz % 10);
    hz /= 10;
    byte = static_cast<std::uint8_t>(high << 4 | low);
  }
  return field;
}

// Reverses encode_frequency: each pair weighs 100 times the one before it. For 00 40 07 14 00 this
// gives 40·100 + 7·10 000 + 14·1 000 000 = 14 074 000.
std::uint64_t decode_frequency(std::span<const std::uint8_t, 5> bytes) {
  std::uint64_t hz = 0;
  std::uint64_t weight = 1;
  for (const std::uint8_t byte : bytes) {
    hz += bcd_value(byte) * weight;
    weight *= 100;
  }
  return hz;
}

// The first byte holds the hundreds digit, which is 0 to 2 for a byte. The second holds tens and
// units, so 128 gives 01 28.
std::array<std::uint8_t, 2> encode_level(std::uint8_t level) {
  return {static_cast<std::uint8_t>(level / 100),
          static_cast<std::uint8_t>((level % 100) / 10 * 16 + level % 10)};
}

// An empty field gives 0, and a single byte gives its two digits. 02 55 gives 255, while 02 56
// gives 256, which is clamped to 255.
std::uint8_t decode_level(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return 0;
  if (bytes.size() == 1) return static_cast<std::uint8_t>(bcd_value(bytes[0]));
  // The last pair carries units and hundreds; every byte before it weighs at least 10 000, so
  // any non-zero one saturates the result (exact arithmetic, no wrap-around on long fields).
  const std::size_t n = bytes.size();
  const std::uint32_t value = bcd_value(bytes[n - 1]) + bcd_value(bytes[n - 2]) * 100;
  const bool overflow =
      std::any_of(bytes.begin(), bytes.end() - 2, [](std::uint8_t b) { return b != 0; });
  if (overflow || value > 255) return 255;
  return static_cast<std::uint8_t>(value);
}

// Reads pairs most significant first, so 01 28 gives 128. It gives nothing for an empty field, a
// nibble above 9 or a total above 255. The check inside the loop stops the total from growing on
// long fields.
std::optional<std::uint8_t> read_level(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const std::uint8_t byte : bytes) {
    if ((byte >> 4) > 9 || (byte & 0x0Fu) > 9) return std::nullopt;
    value = value * 100 + bcd_value(byte);
    if (value > 255) return std::nullopt;
  }
  return static_cast<std::uint8_t>(value);
}

// The size is clamped to 9999. The first byte is tens/units, the second thousands/hundreds, and
// the third is 01 for a negative offset. -1250 gives 50 12 01.
std::array<std::uint8_t, 3> encode_rit_offset(int hz) {
  const unsigned size = static_cast<unsigned>(std::min(hz < 0 ? -hz : hz, 9999));
  const auto pair = [](unsigned high, unsigned low) {
    return static_cast<std::uint8_t>(high << 4 | low);
  };
  return {pair(size / 10 % 10, size % 10), pair(size / 1000 % 10, size / 100 % 10),
          static_cast<std::uint8_t>(hz < 0 ? 0x01 : 0x00)};
}

}  // namespace veltrona::comm
