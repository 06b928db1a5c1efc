// The band stack table: one row per band button, read whole and written a row at a time.
#include "veltrona/database/station_database.hpp"
#include "veltrona/radio_ranges.hpp"

namespace veltrona::database {

// Each call opens its own connection. A failed open or prepare gives an empty list, just as an
// empty table does.
std::vector<BandStackEntry> StationDatabase::load_band_stack() const {
  std::vector<BandStackEntry> entries;
  auto connection = open_connection();
  if (!connection) return entries;
  auto rows = connection->prepare("SELECT band, frequency, mode, is_data, filter FROM band_stack");
  if (!rows) return entries;
  while (rows->step() == StepResult::Row) {
    auto band = rows->text(0);
    const auto frequency = rows->integer(1);
    const auto mode_name = rows->text(2);
    const auto data = rows->integer(3);
    const auto filter = rows->integer(4);
    // A row with any of the five columns unreadable is skipped without a trace, as is one whose
    // mode text is not one of mode_from_text's exact names.
    if (!band || !frequency || !mode_name || !data || !filter) continue;
    const auto mode = mode_from_text(*mode_name);
    // Negative numbers turn huge, outside both ranges.
    if (!mode || !kFrequencyRange.holds(static_cast<std::uint64_t>(*frequency)) ||
        !kFilterRange.holds(static_cast<std::uint64_t>(*filter)))
      continue;
    // Any non-zero is_data counts as data mode. The filter is narrowed to a byte only after the
    // 1..3 check, so the cast keeps its value.
    entries.push_back(BandStackEntry{std::move(*band), static_cast<std::uint64_t>(*frequency),
                                     *mode, *data != 0, static_cast<std::uint8_t>(*filter)});
  }
  return entries;
}

// One row per band: ON CONFLICT(band) rewrites the existing row for that band in place rather than
// adding a second one, which needs band to be unique in the table.
Status StationDatabase::save_band_stack_entry(const BandStackEntry& entry) const {
  auto connection = open_connection();
  if (!connection) return fail(connection.error());
  auto upsert = connection->prepare(
      "INSERT INTO band_stack (band, frequency, mode, is_data, filter) VALUES (?1, ?2, ?3, ?4, ?5) "
      "ON CONFLICT(band) DO UPDATE SET frequency = excluded.frequency, mode = excluded.mode, "
      "is_data = excluded.is_data, filter = excluded.filter");
  if (!upsert) return fail(upsert.error());
  // A failed bind returns the connection's own error text. The mode is stored as its text form,
  // which is what load_band_stack reads back.
  if (!upsert->bind_text(1, entry.band) ||
      !upsert->bind_int64(2, static_cast<std::int64_t>(entry.frequency)) ||
      !upsert->bind_text(3, mode_text(entry.mode)) ||
      !upsert->bind_int64(4, entry.is_data ? 1 : 0) || !upsert->bind_int64(5, entry.filter))
    return fail(connection->error_text());
  return upsert->run();
}

}  // namespace veltrona::database
