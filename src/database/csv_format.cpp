// Quoting, record cutting and field splitting of the backup files.
#include "veltrona/database/csv_format.hpp"

#include "veltrona/bounded_text.hpp"

namespace veltrona::database {

std::string csv_escape(std::string_view text) {
  if (text.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

std::vector<std::string> csv_split_line(std::string_view record) {
  std::vector<std::string> fields(1);
  bool in_quotes = false;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (c == '"') {
      if (!in_quotes) {
        in_quotes = true;
      } else if (i + 1 < record.size() && record[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else {
        in_quotes = false;
      }
    } else if (c == ';' && !in_quotes) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  for (std::string& field : fields) {
    if (field.size() > kMaxOutsideText) field = bounded_text(field);
  }
  return fields;
}

namespace {
// Whether `line` read alone is a complete record of at least `fields` fields: every quote it
// opens is closed again on the line.
bool is_whole_record(std::string_view line, std::size_t fields) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  bool in_quotes = false;
  std::size_t count = 1;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      if (!in_quotes) {
        in_quotes = true;
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        ++i;
      } else {
        in_quotes = false;
      }
    } else if (c == ';' && !in_quotes) {
      ++count;
    }
  }
  return !in_quotes && count >= fields;
}

std::string_view line_after(std::string_view text, std::size_t line_feed) {
  const std::string_view rest = text.substr(line_feed + 1);
  return rest.substr(0, rest.find('\n'));
}

// Where the record starting at `text` ends: the position of its terminating LF, or npos when
// it runs to the end of the text. `cut_short` is set when a quote was still open there.
std::size_t record_end(std::string_view text, std::size_t fields, bool& cut_short) {
  bool in_quotes = false;
  bool quotes_opened_field = false;  // only such quotes may hold a line break
  bool at_field_start = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      if (!in_quotes) {
        in_quotes = true;
        quotes_opened_field = at_field_start;
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
      } else {
        in_quotes = false;
      }
      at_field_start = false;
      continue;
    }
    if (c == '\n') {
      if (!(in_quotes && quotes_opened_field)) return i;
      // A stray quote must not swallow the good record after it: a field that would go on
      // into a line that is a record of its own was never a quoted line break.
      if (is_whole_record(line_after(text, i), fields)) {
        cut_short = true;
        return i;
      }
      continue;
    }
    at_field_start = !in_quotes && c == ';';
  }
  // A quote still open at the end of the file was no quoted line break after all.
  if (in_quotes && quotes_opened_field) return text.find('\n');
  return std::string_view::npos;
}
}  // namespace

std::vector<CsvRecord> csv_records(std::string_view text, std::size_t fields) {
  std::vector<CsvRecord> records;
  while (!text.empty()) {
    bool cut_short = false;
    const std::size_t end = record_end(text, fields, cut_short);
    std::string_view record = text.substr(0, end);
    if (end != std::string_view::npos && !record.empty() && record.back() == '\r')
      record.remove_suffix(1);
    records.push_back({record, cut_short});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return records;
}

}  // namespace veltrona::database
