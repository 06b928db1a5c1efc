// libFuzzer target: the backup files' reader. Any bytes are cut into records and fields (every
// record a view inside the text, no field beyond the bound on outside texts); and fields drawn
// from the same bytes, written as the exports write them, read back as the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "veltrona/bounded_text.hpp"
#include "veltrona/database/csv_format.hpp"

namespace {

using namespace veltrona::database;

void require(bool condition) {
  if (!condition) std::abort();
}

void read_as_file(std::string_view text, std::size_t fields) {
  for (const CsvRecord& record : csv_records(text, fields)) {
    require(record.text.data() >= text.data() &&
            record.text.data() + record.text.size() <= text.data() + text.size());
    for (const std::string& field : csv_split_line(record.text))
      require(field.size() <= veltrona::kMaxOutsideText);
  }
}

// Records of `fields` fields cut from the input at each 0x00 byte (a field) and 0x01 byte (a
// record). A field with a line feed may be read otherwise (a quoted line break that would take
// in a whole record is not believed), so those only have to pass without harm.
void write_then_read(std::string_view input, std::size_t fields) {
  std::vector<std::vector<std::string>> written(1, std::vector<std::string>(1));
  bool line_feed = false;
  for (const char c : input) {
    if (c == '\0') {
      written.back().emplace_back();
    } else if (c == '\1') {
      written.emplace_back(1);
    } else {
      written.back().back() += c;
      line_feed |= c == '\n';
    }
  }
  std::string text;
  for (auto& record : written) {
    record.resize(fields);
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (record[i].size() > veltrona::kMaxOutsideText)
        record[i].resize(veltrona::kMaxOutsideText / 2);
      if (i > 0) text += ';';
      text += csv_escape(record[i]);
    }
    text += '\n';
  }
  const auto records = csv_records(text, fields);
  if (line_feed) return;
  require(records.size() == written.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    require(!records[i].unclosed_quote);
    require(csv_split_line(records[i].text) == written[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte: how many fields a record must have (the imports ask for 2, 4 or 5).
  const std::size_t fields = 1 + data[0] % 6;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  read_as_file(rest, fields);
  write_then_read(rest, fields);
  return 0;
}
