// libFuzzer target: EiBi's published schedule as its server sends it (Latin-1 or UTF-8 bytes),
// decoded as the download decodes it and cut into lines read by the schedule's line reader.
// Beyond "no crash": the decoded text is valid UTF-8, every field read is a view inside its
// line, and the header and blank lines give no entry.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "veltrona/database/eibi_schedule.hpp"
#include "veltrona/text_encoding.hpp"

namespace {

using namespace veltrona::database;

void require(bool condition) {
  if (!condition) std::abort();
}

bool inside(std::string_view part, std::string_view line) {
  return part.empty() ||
         (part.data() >= line.data() && part.data() + part.size() <= line.data() + line.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = veltrona::decode_external_text(bytes);
  require(veltrona::is_valid_utf8(text));
  // Valid UTF-8 is kept as it is; anything else is read byte by byte.
  if (veltrona::is_valid_utf8(bytes)) require(text == bytes);
  for_each_line(text, [](std::string_view line) {
    require(line.find('\n') == std::string_view::npos);
    const auto entry = parse_schedule_line(line);
    if (!entry) return;
    require(!line.starts_with("kHz"));
    require(inside(entry->station, line) && inside(entry->time, line) &&
            inside(entry->language, line) && inside(entry->target, line));
  });
  return 0;
}
