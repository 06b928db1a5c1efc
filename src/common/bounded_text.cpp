// Cutting outside texts to their bound without splitting a UTF-8 character.
#include "veltrona/bounded_text.hpp"

namespace veltrona {

namespace {
constexpr std::string_view kEllipsis = "…";

bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}
}  // namespace

std::size_t utf8_prefix_length(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text.size();
  std::size_t length = max_bytes;
  // Back up over the continuation bytes of the character the cut falls in.
  while (length > 0 && is_continuation(text[length]))
    --length;
  return length;
}

std::string bounded_text(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return std::string(text);
  const std::size_t room = max_bytes > kEllipsis.size() ? max_bytes - kEllipsis.size() : 0;
  std::string out(text.substr(0, utf8_prefix_length(text, room)));
  out += kEllipsis;
  return out;
}

}  // namespace veltrona
