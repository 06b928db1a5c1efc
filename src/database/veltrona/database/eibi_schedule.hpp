// Reading the EiBi seasonal schedule (semicolon fields, no quoting, a "kHz" header line) and
// replacing the eibi table with it in one transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "veltrona/database/station_database.hpp"
#include "veltrona/result.hpp"

namespace veltrona::database {

// Calls `visit` with every line of `text`: cut after each LF, the LF and a CR just before it
// removed; a last piece without LF is a line as well.
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit) {
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    visit(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// One schedule entry, viewing the line it came from.
struct ScheduleLine {
  std::uint64_t frequency = 0;
  std::string_view station;
  std::string_view time;
  std::string_view language;
  std::string_view target;
  friend bool operator==(const ScheduleLine&, const ScheduleLine&) = default;
};

// Nothing for the header, a blank line, fewer than 7 fields or a frequency that is not a number.
std::optional<ScheduleLine> parse_schedule_line(std::string_view line);

// Replaces the eibi table with the schedule's entries in one transaction and gives the number
// of entries read (an entry whose insert failed still counts). On failure the table keeps its
// previous rows and the error is the text the operator sees.
Result<std::uint32_t> import_schedule(const StationDatabase& database, std::string_view text);

}  // namespace veltrona::database
