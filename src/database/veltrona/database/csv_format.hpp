// The semicolon-separated format of the backup files: quoting a field, cutting a text into
// records (a line break inside a quoted field belongs to the field) and a record into fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veltrona::database {

// The text in double quotes, its own quotes doubled, when it holds ';', '"', CR or LF;
// otherwise unchanged.
std::string csv_escape(std::string_view text);

// The fields of one record; quotes are removed and a doubled quote inside quotes is one quote.
// An empty record gives one empty field. Fields are not trimmed; one longer than the bound on
// outside texts is cut to it (see bounded_text).
std::vector<std::string> csv_split_line(std::string_view record);

struct CsvRecord {
  std::string_view text;
  // A quote was left open at the end of the line and the next line is a record of its own:
  // this line was cut there, and is not to be imported.
  bool unclosed_quote = false;

  bool operator==(const CsvRecord&) const = default;
};

// The records of a whole file, whose records have at least `fields` fields. A record ends at
// an LF (a CR just before it is dropped) unless the LF lies inside a quoted field that began
// with its quote, as csv_escape writes them. Such a field never takes in a following line
// that is a whole record by itself (quotes closed, `fields` fields or more): the line with the
// open quote then ends at its LF, marked. A quote left open until the end of the file joins
// nothing: that record ends at its first LF.
std::vector<CsvRecord> csv_records(std::string_view text, std::size_t fields);

}  // namespace veltrona::database
