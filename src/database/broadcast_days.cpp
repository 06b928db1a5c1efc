// EiBi's days and dates read as calendar rules.
#include "veltrona/database/broadcast_days.hpp"

#include <array>
#include <cctype>
#include <optional>

#include "veltrona/database/eibi_download.hpp"
#include "veltrona/decimal.hpp"

namespace veltrona::database {

namespace {

using namespace std::chrono;

// ISO day numbers: 1 = Monday ... 7 = Sunday.
constexpr std::array<std::string_view, 7> kDayNames = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
// Index + 1 is the month number, as single_date_holds compares it with the date's month.
constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// 1 for Monday to 7 for Sunday, the same numbering as kDayNames' index + 1 and the bit numbers in
// a day set.
unsigned iso_day(year_month_day date) {
  return weekday(sys_days(date)).iso_encoding();
}

// Exact and case-sensitive: "Mo" gives 1, "mo" or "MO" nothing.
std::optional<unsigned> day_named(std::string_view name) {
  for (std::size_t i = 0; i < kDayNames.size(); ++i)
    if (name == kDayNames[i]) return static_cast<unsigned>(i + 1);
  return std::nullopt;
}

// The set of ISO days a part names (bit n for day n), or nothing when it is not such a part.
std::optional<unsigned> days_of(std::string_view part) {
  // Range form: exactly five characters with a hyphen in the middle, such as "Mo-Fr".
  if (part.size() == 5 && part[2] == '-') {
    const auto first = day_named(part.substr(0, 2));
    const auto last = day_named(part.substr(3, 2));
    if (!first || !last) return std::nullopt;
    unsigned set = 0;
    // Steps a day at a time, 7 wrapping to 1: "We-Mo" sets 3, 4, 5, 6, 7 and 1. Equal ends,
    // "Sa-Sa", give that one day.
    for (unsigned day = *first;; day = day % 7 + 1) {  // "We-Mo" runs over the weekend
      set |= 1u << day;
      if (day == *last) break;
    }
    return set;
  }
  // Digit form: each of '1'..'7' adds that day, so "135" is Monday, Wednesday and Friday. Any
  // other character, '0' or '8' among them, rejects the whole part.
  if (!part.empty() && std::isdigit(static_cast<unsigned char>(part[0])) != 0) {
    unsigned set = 0;
    for (const char c : part) {
      if (c < '1' || c > '7') return std::nullopt;
      set |= 1u << static_cast<unsigned>(c - '0');
    }
    return set;
  }
  // Otherwise a run of two-letter names, "MoWeFr". An odd length or any unknown pair rejects it.
  // Bit 0 is never set by any form.
  if (part.empty() || part.size() % 2 != 0) return std::nullopt;
  unsigned set = 0;
  for (std::size_t i = 0; i < part.size(); i += 2) {
    const auto day = day_named(part.substr(i, 2));
    if (!day) return std::nullopt;
    set |= 1u << *day;
  }
  return set;
}

// "1.Sa": the n-th such day of the month; "Last7": its last such day.
std::optional<bool> nth_day_holds(std::string_view days, year_month_day date) {
  const unsigned day_of_month = static_cast<unsigned>(date.day());
  // "n.Dd": four characters, a digit, a point and a day name.
  if (days.size() == 4 && std::isdigit(static_cast<unsigned char>(days[0])) != 0 &&
      days[1] == '.') {
    const auto day = day_named(days.substr(2));
    if (!day) return std::nullopt;
    const unsigned n = static_cast<unsigned>(days[0] - '0');
    // The week of the month is (day - 1) / 7 + 1, so the 15th is in week 3. A Saturday on the 15th
    // holds for "3.Sa". Since the 31st is in week 5, a digit of 0 or above 5 never holds.
    return iso_day(date) == *day && (day_of_month - 1) / 7 + 1 == n;
  }
  // "LastN" holds on weekday N when fewer than seven days of the month remain. In a 31-day month,
  // day_of_month + 7 > 31 means the 25th to the 31st.
  if (days.size() == 5 && days.starts_with("Last") && days[4] >= '1' && days[4] <= '7') {
    const unsigned day = static_cast<unsigned>(days[4] - '0');
    const unsigned month_end = static_cast<unsigned>((date.year() / date.month() / last).day());
    return iso_day(date) == day && day_of_month + 7 > month_end;
  }
  return std::nullopt;
}

// "9Mar", "24Dec": that date only.
std::optional<bool> single_date_holds(std::string_view days, year_month_day date) {
  // One or two digits from 1 to 31, then a three-letter month. An unknown month, or digits out of
  // range, gives nothing, and the caller then tries the day list.
  if (days.size() < 4 || days.size() > 5) return std::nullopt;
  const auto digits = parse_unsigned(days.substr(0, days.size() - 3), 31);
  if (!digits || *digits == 0) return std::nullopt;
  const std::string_view month = days.substr(days.size() - 3);
  for (std::size_t i = 0; i < kMonthNames.size(); ++i) {
    if (month == kMonthNames[i])
      return static_cast<unsigned>(date.month()) == i + 1 &&
             static_cast<unsigned>(date.day()) == *digits;
  }
  return std::nullopt;
}

// "2903": 29 March, as a month and day; nothing when it is not a date.
std::optional<month_day> day_and_month(std::string_view text) {
  // The digits are DDMM: "2903" is 2903, day 2903 / 100 = 29, month 2903 % 100 = 3. Day 32, month
  // 13, or 31 in February fail month_day's check and give nothing.
  if (text.size() != 4) return std::nullopt;
  const auto number = parse_unsigned(text);
  if (!number) return std::nullopt;
  const month_day date{month(static_cast<unsigned>(*number % 100)),
                       day(static_cast<unsigned>(*number / 100))};
  if (!date.ok()) return std::nullopt;
  return date;
}

// The season's start, and the days from it to `when` placed within the year that follows it.
int days_into(year_month_day season_start, month_day when) {
  // The date of `when` in the season's year, or in the next year when that falls before the start.
  // With the start on 29 March, 1 April gives 3. 1 March moves to the next year and gives 337 when
  // that February has 28 days.
  const sys_days start(season_start);
  year y = season_start.year();
  // 29 February outside a leap year is taken as 1 March.
  auto on = [&](year in) {
    const year_month_day candidate = in / when.month() / when.day();
    return candidate.ok() ? sys_days(candidate) : sys_days(in / March / 1);
  };
  sys_days date = on(y);
  // Because of this step the result always lies from 0 to just under a year.
  if (date < start) date = on(y + years(1));
  return static_cast<int>((date - start).count());
}

// Season A begins on the last Sunday of March of season_on's year, season B on the last Sunday of
// October.
year_month_day season_start(year_month_day date) {
  const EibiSeason season = season_on(date);
  const year y(season.year);
  return season.letter == 'A' ? year_month_day(sys_days(y / March / Sunday[last]))
                              : year_month_day(sys_days(y / October / Sunday[last]));
}

}  // namespace

// Blank text or an invalid date counts as every day. The whole-field forms ("n.Dd", "LastN",
// single dates) are tried before the comma list.
bool broadcasts_on(std::string_view days, year_month_day date) {
  days = trim(days);
  if (days.empty() || !date.ok()) return true;
  if (const auto nth = nth_day_holds(days, date)) return *nth;
  if (const auto single = single_date_holds(days, date)) return *single;
  unsigned set = 0;
  std::size_t start = 0;
  // The comma-separated parts are united: "Mo-Fr,Su" sets bits 1 to 5 and 7. A trailing comma
  // leaves an empty part, which days_of rejects, so the field counts as every day.
  while (start <= days.size()) {
    const std::size_t comma = days.find(',', start);
    const auto part = days_of(trim(days.substr(start, comma - start)));
    if (!part) return true;  // not days at all: "irr", "Test", "USB"...
    set |= *part;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return (set & (1u << iso_day(date))) != 0;
}

// A start or stop that is not four-digit DDMM counts as absent. With neither one present, every
// date is within.
bool within_dates(std::string_view start, std::string_view stop, year_month_day date) {
  if (!date.ok()) return true;
  const auto first = day_and_month(trim(start));
  const auto last = day_and_month(trim(stop));
  if (!first && !last) return true;
  // Today and both limits are counted from the start of the season that holds `date`. This puts
  // them on one axis that runs a year from there.
  const year_month_day season = season_start(date);
  const int today = days_into(season, date.month() / date.day());
  if (first && last) {
    const int from = days_into(season, *first);
    const int to = days_into(season, *last);
    // Dates given before the season began wrap round to its end ("0103" to "3004" in A26).
    return from <= to ? from <= today && today <= to : today >= from || today <= to;
  }
  // Only a start: from it to the season's end. Only a stop: from the season's start to it.
  if (first) return today >= days_into(season, *first);
  return today <= days_into(season, *last);
}

// The time window is checked first by the overload taking hour and minute. The day and date rules
// are then applied to the day the broadcast began.
bool is_on_air(const EibiEntry& entry, const UtcMoment& now) {
  if (!is_on_air(entry.time, now.hour, now.minute)) return false;
  year_month_day began = now.date;
  const auto hyphen = entry.time.find('-');
  // When the HHMM before the hyphen is later than now, the broadcast began yesterday. "2300-0100"
  // at 00:30 gives 30 < 2300, so the previous day's days and dates decide. A start that does not
  // parse leaves today.
  if (began.ok() && hyphen != std::string::npos) {
    const auto start = parse_unsigned(std::string_view(entry.time).substr(0, hyphen));
    if (start && static_cast<std::uint64_t>(now.hour * 100 + now.minute) < *start)
      began = year_month_day(sys_days(began) - days(1));
  }
  return broadcasts_on(entry.days, began) && within_dates(entry.start, entry.stop, began);
}

}  // namespace veltrona::database
