// Checking and cutting a CW keyer message.
#include "veltrona/comm/cw_message.hpp"

namespace veltrona::comm {

namespace {

// The whole UTF-8 character starting at `at`, for naming it in a refusal.
std::string character_at(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    ++end;
  return std::string(text.substr(at, end - at));
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sendable(char c) {
  return kCwCharacters.find(c) != std::string_view::npos;
}

// Where the frame starting at `start` of the checked text ends (one past its last character).
std::size_t frame_end(std::string_view text, std::size_t start) {
  if (text.size() - start <= kCwFrameLength) return text.size();
  const std::size_t limit = start + kCwFrameLength;
  // After the last space that fits, so that no word is parted across two frames.
  for (std::size_t at = limit; at > start + 1; --at)
    if (text[at - 1] == ' ') return at;
  // One word longer than a frame: cut it, but not inside a joined pair.
  for (std::size_t back = 1; back <= 2; ++back)
    if (text[limit - back] == kCwJoin) return limit - back;
  return limit;
}

}  // namespace

Result<std::vector<std::string>> cw_message_frames(std::string_view text) {
  if (text.empty()) return fail("Message CW vide : rien à envoyer");
  std::string checked;
  checked.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = upper(text[at]);
    if (c == kCwJoin) {
      const auto joinable = [&](std::size_t i) {
        return i < text.size() && text[i] != ' ' && sendable(upper(text[i]));
      };
      const bool pair_follows = joinable(at + 1) && joinable(at + 2);
      if (!pair_follows)
        return fail("« ^ » doit précéder les deux caractères à joindre (par exemple ^AR)");
      checked += c;
      continue;
    }
    if (!sendable(c))
      return fail("Caractère impossible à envoyer en CW : « " + character_at(text, at) +
                  " » (lettres A–Z, chiffres, espace et / ? . - , : ' ( ) = + \" @)");
    checked += c;
  }
  std::vector<std::string> frames;
  for (std::size_t start = 0; start < checked.size();) {
    const std::size_t end = frame_end(checked, start);
    frames.push_back(checked.substr(start, end - start));
    start = end;
  }
  return frames;
}

}  // namespace veltrona::comm
