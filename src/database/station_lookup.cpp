// The station finder's two schedule lookups and the on-air test of a schedule time window.
#include <limits>
#include <vector>

#include "veltrona/database/memory_rows.hpp"
#include "veltrona/database/schedule_lookups.hpp"
#include "veltrona/database/schedule_rows.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/decimal.hpp"

namespace veltrona::database {

namespace {
const std::string kSelectColumns = "SELECT " + std::string(kScheduleColumns) + " FROM eibi ";

struct Window {
  std::uint64_t low;
  std::uint64_t high;
};

// Saturating at both ends of the unsigned range.
Window window_around(std::uint64_t centre, std::uint64_t half_width) {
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

const Statement* ScheduleLookups::statement(Query query) {
  if (!session_) {
    auto connection = database_.open_connection();
    if (!connection) return nullptr;
    session_.emplace(Session{std::move(*connection), {}, {}, {}});
  }
  std::optional<Statement>* slot = nullptr;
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
  while ((step = rows.step()) == StepResult::Row) {
    if (auto entry = read_schedule_row(rows)) entries.push_back(std::move(*entry));
  }
  rows.reset();
  if (step == StepResult::Failed) session_.reset();
  return entries;
}

std::vector<EibiEntry> ScheduleLookups::search_stations(std::string_view text,
                                                        std::uint64_t frequency) {
  std::optional<Window> window;
  if (trim(text).empty()) {
    window = window_around(frequency, 100'000);
  } else if (const auto khz = parse_double(text)) {
    window = window_around(khz_to_hz(*khz), 10'000);
  }
  if (window) {
    const Statement* rows = statement(Query::NearLimited);
    if (!rows || !bind_window(*rows, *window)) return {};
    return collect(*rows);
  }
  const Statement* rows = statement(Query::Named);
  if (!rows) return {};
  std::string pattern = "%";
  pattern += text;
  pattern += '%';
  if (!rows->bind_text(1, pattern)) {
    rows->reset();
    return {};
  }
  return collect(*rows);
}

std::vector<EibiEntry> ScheduleLookups::probable_stations(std::uint64_t frequency) {
  const Statement* rows = statement(Query::NearAll);
  if (!rows || !bind_window(*rows, window_around(frequency, 2'000))) return {};
  return collect(*rows);
}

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
