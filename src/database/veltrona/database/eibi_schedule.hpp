// Reading the EiBi seasonal schedule (semicolon fields, no quoting, a "kHz" header line) and
// replacing the eibi table with it in one transaction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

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
  std::string_view days{};   // field 2
  std::string_view start{};  // field 9: day and month, "2903"
  std::string_view stop{};   // field 10, without the "[MMYY]" of the last report after it
  friend bool operator==(const ScheduleLine&, const ScheduleLine&) = default;
};

// Nothing for the header, a blank line, fewer than 7 fields or a frequency that is not a number.
std::optional<ScheduleLine> parse_schedule_line(std::string_view line);

// Every entry of a whole schedule text, in file order, viewing `text`.
std::vector<ScheduleLine> parse_schedule(std::string_view text);

// A published schedule holds thousands of lines; a reply with fewer is not one (an error page
// served with success, a captive portal, a file cut short).
inline constexpr std::size_t kPlausibleScheduleLines = 100;

// Replaces the eibi table with `entries` in one transaction. On failure the table keeps its
// previous rows and the error is the text the operator sees.
Status replace_schedule(const StationDatabase& database, std::span<const ScheduleLine> entries);

// The number of rows of the eibi table; nothing when it cannot be read.
std::optional<std::int64_t> schedule_row_count(const StationDatabase& database);

// parse_schedule, then replace_schedule; gives the number of entries read (an entry whose
// insert failed still counts).
Result<std::uint32_t> import_schedule(const StationDatabase& database, std::string_view text);

}  // namespace veltrona::database
