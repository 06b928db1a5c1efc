// The settings table: every pair into a map, and a batch of upserts stored all or nothing.
#include "veltrona/database/settings_rows.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

SettingsMap StationDatabase::load_settings() const {
  auto settings = read_settings();
  return settings ? std::move(*settings) : SettingsMap();
}

Result<SettingsMap> StationDatabase::read_settings() const {
  SettingsMap settings;
  auto connection = open_connection();
  if (!connection) return fail(connection.error());
  auto rows = connection->prepare("SELECT key, value FROM settings");
  if (!rows) return fail(rows.error());
  for (;;) {
    const StepResult step = rows->step();
    if (step == StepResult::Done) break;
    // An error part-way keeps the pairs read so far, as a plain load would.
    if (step == StepResult::Failed) {
      if (settings.empty()) return fail(rows->error_text());
      break;
    }
    auto key = rows->text(0);
    auto value = rows->text(1);
    if (key && value) settings.insert_or_assign(std::move(*key), std::move(*value));
  }
  return settings;
}

Status StationDatabase::save_settings(const SettingsBatch& pairs) const {
  auto connection = open_connection();
  if (!connection) return fail(connection.error());
  if (auto begun = connection->execute("BEGIN DEFERRED"); !begun) return begun;
  Status outcome = [&]() -> Status {
    auto upsert = connection->prepare(kUpsertSettingSql);
    if (!upsert) return fail(upsert.error());
    for (const auto& [key, value] : pairs) {
      upsert->reset();
      if (!upsert->bind_text(1, key) || !upsert->bind_text(2, value))
        return fail(connection->error_text());
      if (auto stored = upsert->run(); !stored) return stored;
    }
    return {};
  }();
  // COMMIT only when the whole batch went in; a failed commit is an error even when SQLite has
  // already rolled the transaction back itself.
  if (outcome) outcome = connection->execute("COMMIT");
  connection->rollback_if_open();
  return outcome;
}

}  // namespace veltrona::database
