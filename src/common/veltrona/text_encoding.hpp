// Text arriving from outside (a downloaded schedule, an operator's own files) may be UTF-8 or
// Windows-1252; the program keeps UTF-8 inside.
#pragma once

#include <string>
#include <string_view>

namespace veltrona {

bool is_valid_utf8(std::string_view bytes);

// Every byte as its Windows-1252 character (ISO-8859-1 where the two agree; the five bytes that
// Windows-1252 leaves undefined map to the C1 controls of ISO-8859-1).
std::string windows1252_to_utf8(std::string_view bytes);

// The bytes unchanged when they are valid UTF-8, otherwise read as Windows-1252.
std::string decode_external_text(std::string_view bytes);

}  // namespace veltrona
