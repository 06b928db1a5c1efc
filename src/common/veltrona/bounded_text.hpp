// Texts that come from outside (a port name typed or stored, a status text, a memory name, a
// CSV field, the reason a system call gives) are kept and shown only up to one bound, so that
// a huge one cannot slow every frame or exhaust memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrona {

// The longest outside text the program keeps, in bytes. Far above any real port name, station
// name or status text; far below what would weigh on a frame.
inline constexpr std::size_t kMaxOutsideText = 256;
// A status line: the program's own words around a few outside texts (a path, a reason).
inline constexpr std::size_t kMaxStatusText = 4 * kMaxOutsideText;

// `text` when it fits in `max_bytes`, otherwise its start cut on a UTF-8 character boundary
// with "…" appended, the whole within `max_bytes` (at least 3).
std::string bounded_text(std::string_view text, std::size_t max_bytes = kMaxOutsideText);

// The length of the longest start of `text` within `max_bytes` that does not split a UTF-8
// character.
std::size_t utf8_prefix_length(std::string_view text, std::size_t max_bytes);

}  // namespace veltrona
