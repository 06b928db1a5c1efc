// The mini-wiki's text, kept in info.txt beside the program: the built-in starter text, the
// start-up load and the reload.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrona::app {

// Ten lines, each ended by a single line feed.
const std::string& starter_wiki_text();

// The file's text; a missing file gets the starter text written into it. An existing file is
// never overwritten: text that is not UTF-8 is shown read as Windows-1252, and a file that
// exists but cannot be read shows the starter text.
std::string load_wiki_text(const std::filesystem::path& info_txt);

// The file's text read again, or nothing when it cannot be read (the shown text then stays).
std::optional<std::string> reload_wiki_text(const std::filesystem::path& info_txt);

// Where each line of a text begins, so that a window can draw only the lines in view. Built
// once per text: the drawing then costs the same for a 50 MB file as for ten lines.
struct TextLines {
  std::size_t text_size = std::string::npos;  // the text this index was built for
  std::vector<std::size_t> starts;            // offset of each line; a last empty line counts
  // The text wrapped to a width (set by the window that shows it): the row each line starts on,
  // and the number of rows at the end. Empty until wrapped.
  float wrap_width = -1.0f;
  std::vector<std::size_t> first_rows;
};

TextLines index_lines(std::string_view text);

}  // namespace veltrona::app
