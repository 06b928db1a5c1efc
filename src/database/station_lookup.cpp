// The station finder's two schedule lookups and the on-air test of a schedule time window.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

#include "veltrona/database/memory_rows.hpp"
#include "veltrona/database/schedule_lookups.hpp"
#include "veltrona/database/schedule_rows.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/decimal.hpp"
#include "veltrona/tunable_range.hpp"

namespace veltrona::database {

namespace {
const std::string kSelectColumns = "SELECT " + std::string(kScheduleColumns) + " FROM eibi ";

// Inclusive frequency bounds in Hz, bound as ?1 and ?2 of the range queries.
struct Window {
  std::uint64_t low;
  std::uint64_t high;
};

// Saturating at both ends of the unsigned range.
Window window_around(std::uint64_t centre, std::uint64_t half_width) {
  // Each end clamps instead of wrapping: centre 50,000 with half-width 100,000 gives low 0 and
  // high 150,000, and a centre near the top gives high equal to the maximum.
  constexpr auto top = std::numeric_limits<std::uint64_t>::max();
  return {centre < half_width ? 0 : centre - half_width,
          centre > top - half_width ? top : centre + half_width};
}

// Binds ?1 and ?2 to the window's ends; the statement is reset again when that fails.
bool bind_window(const Statement& rows, Window window) {
  if (rows.bind_int64(1, to_sqlite_integer(window.low)) &&
      rows.bind_int64(2, to_sqlite_integer(window.high)))
    return true;
  rows.reset();
  return false;
}

// The digits of one half of a time window; anything else reads as 0.
std::uint64_t clock_value(std::string_view part) {
  return parse_unsigned(part).value_or(0);
}
}  // namespace

// Reads columns in kScheduleColumns order. A null or negative frequency, or a null in any of the
// four text columns, drops the row. The days and date columns (5 to 7) become empty when null, as
// in a row predating the migration.
std::optional<EibiEntry> read_schedule_row(const Statement& row) {
  const auto frequency = row.integer(0);
  if (!frequency || *frequency < 0) return std::nullopt;
  auto station = row.text(1);
  auto time = row.text(2);
  auto language = row.text(3);
  auto target = row.text(4);
  if (!station || !time || !language || !target) return std::nullopt;
  return EibiEntry{static_cast<std::uint64_t>(*frequency),
                   std::move(*station),
                   std::move(*time),
                   std::move(*language),
                   std::move(*target),
                   row.text(5).value_or(""),
                   row.text(6).value_or(""),
                   row.text(7).value_or("")};
}

std::vector<EibiEntry> StationDatabase::search_stations(std::string_view text,
                                                        std::uint64_t frequency) const {
  return ScheduleLookups(*this).search_stations(text, frequency);
}

std::vector<EibiEntry> StationDatabase::probable_stations(std::uint64_t frequency) const {
  return ScheduleLookups(*this).probable_stations(frequency);
}

// Opens one connection on first use and prepares each query once, keeping it in its session slot
// for later calls. It returns nullptr when the connection or the prepare fails. After collect
// drops the session, the next call opens and prepares afresh.
const Statement* ScheduleLookups::statement(Query query) {
  if (!session_) {
    auto connection = database_.open_connection();
    if (!connection) return nullptr;
    session_.emplace(Session{std::move(*connection), {}, {}, {}, {}, {}});
  }
  std::optional<Statement>* slot = nullptr;
  // The count queries replace this prefix instead of appending to it.
  std::string sql(kSelectColumns);
  switch (query) {
    case Query::NearLimited:
      slot = &session_->near_limited;
      sql += "WHERE frequency >= ?1 AND frequency <= ?2 ORDER BY frequency ASC LIMIT 50";
      break;
    case Query::NearAll:
      slot = &session_->near_all;
      sql += "WHERE frequency >= ?1 AND frequency <= ?2 ORDER BY frequency ASC";
      break;
    case Query::Named:
      slot = &session_->named;
      sql += "WHERE station LIKE ?1 ORDER BY frequency ASC LIMIT 50";
      break;
    case Query::CountNear:
      slot = &session_->count_near;
      sql = "SELECT COUNT(*) FROM eibi WHERE frequency >= ?1 AND frequency <= ?2";
      break;
    case Query::CountNamed:
      slot = &session_->count_named;
      sql = "SELECT COUNT(*) FROM eibi WHERE station LIKE ?1";
      break;
  }
  if (!*slot) {
    auto prepared = session_->connection.prepare(sql);
    if (!prepared) return nullptr;
    slot->emplace(std::move(*prepared));
  }
  return &**slot;
}

std::vector<EibiEntry> ScheduleLookups::collect(const Statement& rows) {
  std::vector<EibiEntry> entries;
  StepResult step = StepResult::Done;
  // The statement is reset after the loop so that it can be bound again next time. A failed step
  // drops the whole session, but the rows read before it are still returned.
  while ((step = rows.step()) == StepResult::Row) {
    if (auto entry = read_schedule_row(rows)) entries.push_back(std::move(*entry));
  }
  rows.reset();
  if (step == StepResult::Failed) session_.reset();
  return entries;
}

namespace {
// The window a search looks in, or nothing for a name search.
std::optional<Window> search_window(std::string_view text, std::uint64_t frequency) {
  // Empty text looks within 100 kHz of the tuned frequency. Text that reads as a frequency looks
  // within 10 kHz of it. Any other text falls to a name search.
  if (trim(text).empty()) return window_around(frequency, 100'000);
  if (const auto hz = searched_frequency(text)) return window_around(*hz, 10'000);
  return std::nullopt;
}

// The percent signs make LIKE match the text anywhere in the station name.
std::string name_pattern(std::string_view text) {
  std::string pattern = "%";
  pattern += text;
  pattern += '%';
  return pattern;
}
}  // namespace

// A trailing "MHz" or "kHz" in any case, with one optional space before it, fixes the unit. A
// comma counts as a decimal point, so "7,2 MHz" gives 7,200,000 Hz.
std::optional<std::uint64_t> searched_frequency(std::string_view text) {
  std::string number(text);
  std::optional<bool> in_mhz;
  const auto ends_with_unit = [&](std::string_view unit) {
    if (number.size() < unit.size()) return false;
    for (std::size_t i = 0; i < unit.size(); ++i) {
      const char c = number[number.size() - unit.size() + i];
      if (std::tolower(static_cast<unsigned char>(c)) != unit[i]) return false;
    }
    number.resize(number.size() - unit.size());
    if (!number.empty() && number.back() == ' ') number.pop_back();
    return true;
  };
  if (ends_with_unit("mhz")) {
    in_mhz = true;
  } else if (ends_with_unit("khz")) {
    in_mhz = false;
  }
  std::replace(number.begin(), number.end(), ',', '.');
  const auto value = parse_double(number);
  if (!value || !std::isfinite(*value) || *value < 0.0) return std::nullopt;
  constexpr double kHighestMhz = static_cast<double>(kHighestTunableFrequency) / 1e6;
  // With no unit, a value up to the highest tunable frequency expressed in MHz is read as MHz. A
  // larger value goes to khz_to_hz.
  if (in_mhz.value_or(*value <= kHighestMhz)) {
    const double hz = std::round(*value * 1e6);
    // Converting a double beyond the uint64 range would be undefined, so 1.8e19 and above
    // saturates to the maximum.
    if (hz >= 1.8e19) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(hz);
  }
  return khz_to_hz(*value);
}

std::vector<EibiEntry> ScheduleLookups::search_stations(std::string_view text,
                                                        std::uint64_t frequency) {
  // A frequency search lists at most 50 rows nearest in frequency order. A name search binds the
  // %text% pattern instead.
  if (const auto window = search_window(text, frequency)) {
    const Statement* rows = statement(Query::NearLimited);
    if (!rows || !bind_window(*rows, *window)) return {};
    return collect(*rows);
  }
  const Statement* rows = statement(Query::Named);
  if (!rows) return {};
  if (!rows->bind_text(1, name_pattern(text))) {
    rows->reset();
    return {};
  }
  return collect(*rows);
}

// Chooses the same window or name pattern as search_stations, but counts every match without the
// LIMIT 50. A failed step here yields 0 and keeps the session.
std::size_t ScheduleLookups::count_search(std::string_view text, std::uint64_t frequency) {
  const auto window = search_window(text, frequency);
  const Statement* count = statement(window ? Query::CountNear : Query::CountNamed);
  if (!count) return 0;
  const bool bound =
      window ? bind_window(*count, *window) : count->bind_text(1, name_pattern(text));
  if (!bound) {
    count->reset();
    return 0;
  }
  std::size_t rows = 0;
  if (count->step() == StepResult::Row)
    rows = static_cast<std::size_t>(count->integer(0).value_or(0));
  count->reset();
  return rows;
}

// Returns every schedule row within 2 kHz of the frequency, with no limit on the count.
std::vector<EibiEntry> ScheduleLookups::probable_stations(std::uint64_t frequency) {
  const Statement* rows = statement(Query::NearAll);
  if (!rows || !bind_window(*rows, window_around(frequency, 2'000))) return {};
  return collect(*rows);
}

// Reads the window as two hhmm numbers, with both ends inclusive. For 14:05, now is 1405. An end
// below the start crosses midnight: for "2300-0100", 00:30 gives 30, which is at most 100, so it
// is on air. Text without a hyphen, or with a second one, is never on air.
bool is_on_air(std::string_view time, int hour, int minute) {
  const auto hyphen = time.find('-');
  if (hyphen == std::string_view::npos) return false;
  const std::string_view start_text = time.substr(0, hyphen);
  const std::string_view end_text = time.substr(hyphen + 1);
  if (end_text.find('-') != std::string_view::npos) return false;
  const std::uint64_t start = clock_value(start_text);
  const std::uint64_t end = clock_value(end_text);
  const auto now = static_cast<std::uint64_t>(hour * 100 + minute);
  if (end < start) return now >= start || now <= end;
  return start <= now && now <= end;
}

}  // namespace veltrona::database
