// The mini-wiki's text, kept in info.txt beside the program: the built-in starter text, the
// start-up load and the reload.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace veltrona::app {

// Ten lines, each ended by a single line feed.
const std::string& starter_wiki_text();

// The file's text; a missing file gets the starter text written into it. An existing file is
// never overwritten: text that is not UTF-8 is shown read as Windows-1252, and a file that
// exists but cannot be read shows the starter text.
std::string load_wiki_text(const std::filesystem::path& info_txt);

// The file's text read again, or nothing when it cannot be read (the shown text then stays).
std::optional<std::string> reload_wiki_text(const std::filesystem::path& info_txt);

}  // namespace veltrona::app
