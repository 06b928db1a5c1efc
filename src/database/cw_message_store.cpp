// The cw_messages table: the CW window's eight messages, read whole and stored one at a time.
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

// Slots are numbered from 1 in the table, so slot 3 fills index 2. A row whose slot or text cannot
// be read, or whose slot lies outside 1..kCwMessageCount, is skipped and its entry keeps its
// default. A failed connection or query returns all defaults.
CwMessages StationDatabase::load_cw_messages() const {
  CwMessages messages;
  auto connection = open_connection();
  if (!connection) return messages;
  auto rows = connection->prepare("SELECT slot, text FROM cw_messages");
  if (!rows) return messages;
  while (rows->step() == StepResult::Row) {
    const auto slot = rows->integer(0);
    auto text = rows->text(1);
    if (!slot || !text || *slot < 1 || *slot > static_cast<std::int64_t>(kCwMessageCount)) continue;
    messages[static_cast<std::size_t>(*slot - 1)] = std::move(*text);
  }
  return messages;
}

// An out-of-range slot fails before any connection is opened. The upsert overwrites an existing
// row for the slot instead of adding a second one.
Status StationDatabase::save_cw_message(std::size_t slot, std::string_view text) const {
  if (slot < 1 || slot > kCwMessageCount) return fail("message CW " + std::to_string(slot));
  auto connection = open_connection();
  if (!connection) return fail(connection.error());
  auto upsert = connection->prepare(
      "INSERT INTO cw_messages (slot, text) VALUES (?1, ?2) "
      "ON CONFLICT(slot) DO UPDATE SET text = excluded.text");
  if (!upsert) return fail(upsert.error());
  if (!upsert->bind_int64(1, static_cast<std::int64_t>(slot)) || !upsert->bind_text(2, text))
    return fail(connection->error_text());
  return upsert->run();
}

}  // namespace veltrona::database
