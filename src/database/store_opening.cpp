// Probing memories.db at start-up: a read of its schema tells a damaged file from a sound one,
// and an immediate write transaction (rolled back at once) tells whether it can be written.
#include "veltrona/database/store_opening.hpp"

#include "veltrona/database/csv_backup.hpp"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace veltrona::database {

namespace {

enum class Probe { Sound, Damaged, CannotWrite, CannotRead };

struct ProbeResult {
  Probe probe = Probe::Sound;
  std::string reason;
};

bool is_damage(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool is_refused_write(int code) {
  const int primary = code & 0xFF;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM ||
         primary == SQLITE_AUTH;
}

// Reads the schema with the database's current access, then (when it should be writable)
// changes page 1 inside a transaction that is rolled back at once: that needs the journal, so a
// folder that refuses new files is found here too. Another writer holding the lock is no
// refusal.
ProbeResult probe(const StationDatabase& database) {
  auto connection = database.open_connection();
  if (!connection) return {Probe::CannotRead, connection.error()};
  sqlite3* db = connection->get();
  auto failure = [&](Probe refused) -> ProbeResult {
    const int code = sqlite3_extended_errcode(db);
    if (is_damage(code)) return {Probe::Damaged, connection->error_text()};
    return {is_refused_write(code) ? refused : Probe::Sound, connection->error_text()};
  };
  std::int64_t user_version = 0;
  {
    auto schema = connection->prepare("SELECT COUNT(*) FROM sqlite_master");
    if (!schema || schema->step() == StepResult::Failed) {
      ProbeResult result = failure(database.writable() ? Probe::CannotWrite : Probe::CannotRead);
      if (result.probe == Probe::Sound) result.probe = Probe::CannotRead;
      return result;
    }
    auto version = connection->prepare("PRAGMA user_version");
    if (version && version->step() == StepResult::Row)
      user_version = version->integer(0).value_or(0);
  }
  // A damaged page of one table leaves the schema readable; every save touching it would then
  // fail for ever. The quick check reads each page once (milliseconds for this file).
  {
    auto check = connection->prepare("PRAGMA quick_check(1)");
    if (!check) return failure(Probe::CannotRead);
    const StepResult step = check->step();
    if (step == StepResult::Failed) {
      ProbeResult result = failure(Probe::CannotRead);
      if (result.probe == Probe::Sound) result.probe = Probe::CannotRead;
      return result;
    }
    const std::string verdict = step == StepResult::Row ? check->text(0).value_or("") : "";
    if (verdict != "ok") return {Probe::Damaged, verdict};
  }
  if (!database.writable()) return {};
  if (sqlite3_db_readonly(db, "main") == 1)
    return {Probe::CannotWrite, sqlite3_errstr(SQLITE_READONLY)};
  if (!connection->execute("BEGIN IMMEDIATE")) return failure(Probe::CannotWrite);
  const Status written =
      connection->execute("PRAGMA user_version = " + std::to_string(user_version));
  ProbeResult result = written ? ProbeResult{} : failure(Probe::CannotWrite);
  connection->rollback_if_open();
  return result;
}

// The file and what SQLite keeps beside it, renamed together.
Status move_aside(const std::filesystem::path& file, const std::filesystem::path& kept) {
  std::error_code ec;
  std::filesystem::rename(file, kept, ec);
  if (ec) return fail(file.string() + " : " + ec.message());
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::filesystem::path companion = file;
    companion += suffix;
    if (!std::filesystem::exists(companion, ec)) continue;
    std::filesystem::path kept_companion = kept;
    kept_companion += suffix;
    std::filesystem::rename(companion, kept_companion, ec);
  }
  return {};
}

// What can still be read of the file kept aside goes into the fresh database: a damaged page
// of one table leaves the others readable, and the operator's memories and settings are worth
// more than the schedule (which a download brings back).
void salvage_into(const StationDatabase& fresh, const std::filesystem::path& kept,
                  StoreOpening& opening) {
  StationDatabase old(kept, std::chrono::milliseconds(200));
  old.set_access(StoreAccess::ReadOnly);
  const std::vector<MemoryEntry> memories = old.load_memories();
  Result<SettingsMap> settings = old.read_settings();
  if (memories.empty() && (!settings || settings->empty())) return;
  if (!fresh.prepare_schema()) return;
  if (!memories.empty() && replace_memories(fresh, memories))
    opening.salvaged_memories = memories.size();
  if (settings && !settings->empty()) {
    const SettingsBatch pairs(settings->begin(), settings->end());
    if (fresh.save_settings(pairs)) opening.salvaged_settings = pairs.size();
  }
}

}  // namespace

std::string utc_stamp(std::chrono::system_clock::time_point now) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &seconds);
#else
  gmtime_r(&seconds, &utc);
#endif
  std::array<char, 32> stamp{};
  std::snprintf(stamp.data(), stamp.size(), "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return stamp.data();
}

std::filesystem::path kept_file_name(const std::filesystem::path& file,
                                     std::chrono::system_clock::time_point now) {
  std::filesystem::path kept = file;
  kept += ".corrompu-" + utc_stamp(now);
  return kept;
}

std::optional<std::string> lasting_trouble(const StationDatabase& database) {
  const std::string name = database.file().filename().string();
  std::error_code ec;
  if (!std::filesystem::exists(database.file(), ec))
    return name + " a été supprimé ou déplacé pendant la session";
  const ProbeResult result = probe(database);
  if (result.probe == Probe::Damaged)
    return name + " est endommagé (" + result.reason +
           ") : il sera mis de côté au prochain démarrage";
  return std::nullopt;
}

StoreOpening open_store(StationDatabase& database, std::chrono::system_clock::time_point now) {
  database.set_access(StoreAccess::ReadWrite);
  std::error_code ec;
  const bool existed = std::filesystem::exists(database.file(), ec);
  // A writer holding the lock only needs to be noticed, not waited for.
  StationDatabase prober = database;
  prober.set_busy_timeout(std::chrono::milliseconds(200));
  ProbeResult result = probe(prober);

  if (result.probe == Probe::Damaged) {
    std::filesystem::path kept = kept_file_name(database.file(), now);
    for (int n = 2; std::filesystem::exists(kept, ec); ++n) {
      kept = kept_file_name(database.file(), now);
      kept += "-" + std::to_string(n);
    }
    if (Status moved = move_aside(database.file(), kept); !moved) {
      database.set_access(StoreAccess::FileAsItStands);
      return {StoreOpening::State::Unavailable, {}, result.reason + " ; " + moved.error()};
    }
    StoreOpening opening{StoreOpening::State::Replaced, kept, result.reason};
    salvage_into(database, kept, opening);
    return opening;
  }
  if (result.probe == Probe::Sound) {
    if (Status schema = database.prepare_schema(); !schema) {
      database.set_access(StoreAccess::FileAsItStands);
      return {StoreOpening::State::NotUpgraded, {}, schema.error()};
    }
    return {};
  }
  if (!existed) {
    database.set_access(StoreAccess::FileAsItStands);
    return {StoreOpening::State::Unavailable, {}, result.reason};
  }

  // The file is there but may not be written (or its folder may not): read it.
  const std::string why = result.reason;
  for (StoreAccess access : {StoreAccess::ReadOnly, StoreAccess::FileAsItStands}) {
    database.set_access(access);
    prober.set_access(access);
    result = probe(prober);
    if (result.probe == Probe::Sound) return {StoreOpening::State::ReadOnly, {}, why};
    if (result.probe == Probe::Damaged) break;
  }
  database.set_access(StoreAccess::FileAsItStands);
  return {StoreOpening::State::Unavailable, {}, result.reason};
}

}  // namespace veltrona::database
