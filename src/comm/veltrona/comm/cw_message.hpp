// A text for the radio's CW keyer (command 17): checked against the characters the IC-7300
// sends, put in its upper case, and cut into the frames of at most 30 characters it takes.
// The CW window and the CAT server's send_morse both go through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "veltrona/result.hpp"

namespace veltrona::comm {

// What one 17 frame carries at most.
inline constexpr std::size_t kCwFrameLength = 30;
// The characters the keyer sends; '^' joins the two that follow into one sign ("^AR").
inline constexpr std::string_view kCwCharacters =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ /?.-,:'()=+\"@";
inline constexpr char kCwJoin = '^';

// The frames that send `text`, in order; their characters joined give the text in upper case.
// A frame ends after a space where one falls within its 30 characters, and never parts a
// joined pair from its '^'. An empty text, a character the keyer does not send (named in the
// refusal) or a '^' not followed by two characters is refused, and nothing is to be sent.
Result<std::vector<std::string>> cw_message_frames(std::string_view text);

}  // namespace veltrona::comm
