// Whether a schedule entry is on the air at a UTC moment: its time window, the days it names
// and the dates it runs between, as EiBi writes them.
#pragma once

#include <chrono>
#include <string_view>

#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

struct UtcMoment {
  std::chrono::year_month_day date{};  // an invalid date leaves days and dates unchecked
  int hour = 0;
  int minute = 0;
};

// EiBi's days field: empty for every day; "Mo".."Su" alone, in ranges ("Mo-Fr", "We-Mo") or
// lists ("Tu,Fr", "SaSu"); ISO day digits ("1245", 1 = Monday); "1.Sa" for the first Saturday
// of the month, "Last7" for its last Sunday; "9Mar" for one date. A field that names no day
// ("irr", "Test", "alt", a mode) restricts nothing.
bool broadcasts_on(std::string_view days, std::chrono::year_month_day date);

// The first and last dates ("2903", day and month, either may be empty), within the EiBi season
// that `date` falls in: a range may run over the New Year.
bool within_dates(std::string_view start, std::string_view stop, std::chrono::year_month_day date);

// The time window (is_on_air), and the days and dates of the day the broadcast began: a window
// across midnight that holds 00:30 began the day before.
bool is_on_air(const EibiEntry& entry, const UtcMoment& now);

}  // namespace veltrona::database
