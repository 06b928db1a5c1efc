// The operations on memories.db: opening, schema and seed, the memory and settings stores and
// the schedule lookups. Each operation opens its own connection and closes it before returning.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "veltrona/database/sqlite_handles.hpp"
#include "veltrona/mode.hpp"
#include "veltrona/result.hpp"

namespace veltrona::database {

struct MemoryEntry {
  std::int32_t id = 0;
  std::string category;
  std::string name;
  std::uint64_t frequency = 0;
  Mode mode = Mode::Am;
  bool is_data = false;
  std::uint8_t filter = 1;
  std::uint8_t preamp = 0;
  friend bool operator==(const MemoryEntry&, const MemoryEntry&) = default;
};

struct EibiEntry {
  std::uint64_t frequency = 0;
  std::string station;
  std::string time;
  std::string language;
  std::string target;
  // As published: the days ("Mo-Fr", "Sa", "1245", "1.Su"...; empty for every day) and the
  // first and last dates (day and month, "2903"); empty when not restricted.
  std::string days{};
  std::string start{};
  std::string stop{};
  friend bool operator==(const EibiEntry&, const EibiEntry&) = default;
};

// One band's place in the band stack: where its button returns.
struct BandStackEntry {
  std::string band;  // the button's name
  std::uint64_t frequency = 0;
  Mode mode = Mode::Usb;
  bool is_data = false;
  std::uint8_t filter = 1;
  friend bool operator==(const BandStackEntry&, const BandStackEntry&) = default;
};

using SettingsMap = std::unordered_map<std::string, std::string>;

// The CW window's stored messages, slots 1..8 at indexes 0..7.
inline constexpr std::size_t kCwMessageCount = 8;
using CwMessages = std::array<std::string, kCwMessageCount>;
using SettingsBatch = std::vector<std::pair<std::string, std::string>>;

inline constexpr std::chrono::milliseconds kDefaultBusyTimeout{5000};

// How connections open the file. A file or folder the program may not write is opened for
// reading; where not even SQLite's shared-memory file can be made beside it (a read-only
// folder), the file is read as it stands on disk, without its write-ahead log.
enum class StoreAccess { ReadWrite, ReadOnly, FileAsItStands };

// Holds only the file's path ("memories.db" in the working directory unless told otherwise)
// and how long a statement waits for another connection's lock.
class StationDatabase {
 public:
  explicit StationDatabase(std::filesystem::path file = "memories.db",
                           std::chrono::milliseconds busy_timeout = kDefaultBusyTimeout)
      : file_(std::move(file)), busy_timeout_(busy_timeout) {}
  const std::filesystem::path& file() const { return file_; }
  std::chrono::milliseconds busy_timeout() const { return busy_timeout_; }
  void set_busy_timeout(std::chrono::milliseconds timeout) { busy_timeout_ = timeout; }
  StoreAccess access() const { return access_; }
  void set_access(StoreAccess access) { access_ = access; }
  bool writable() const { return access_ == StoreAccess::ReadWrite; }

  // Read-write-create, busy timeout, write-ahead log; read-only without creating or changing
  // the journal under the other two accesses.
  Result<Connection> open_connection() const;

  // The tables, the index and the columns added since the first version, in one transaction:
  // on a failure nothing is changed and the error names the file.
  Status prepare_schema() const;
  // Schema, migration and seed, then load_memories. Never fails: an empty list instead; when
  // the schema cannot be brought up to date, nothing is seeded.
  std::vector<MemoryEntry> prepare_database() const;
  std::vector<MemoryEntry> load_memories() const;
  // Each gives the number of rows changed, or SQLite's error.
  Result<int> insert_memory(const MemoryEntry& entry) const;  // entry.id is ignored
  Result<int> update_memory(const MemoryEntry& entry) const;  // by entry.id
  Result<int> delete_memory(std::int32_t id) const;

  // The band stack's rows; rows that cannot be read (an unknown mode, a filter out of 1..3) are
  // left out, and a table that cannot be read gives none.
  std::vector<BandStackEntry> load_band_stack() const;
  // Inserts or replaces the band's row.
  Status save_band_stack_entry(const BandStackEntry& entry) const;

  SettingsMap load_settings() const;  // empty when the table cannot be read
  // The same pairs, or why the table could not be read at all.
  Result<SettingsMap> read_settings() const;
  Status save_settings(const SettingsBatch& pairs) const;  // all or nothing

  // Every slot's text; an empty text for a slot never stored, and for all of them when the
  // table cannot be read (a file opened as it stands, from before the table).
  CwMessages load_cw_messages() const;
  // Slot 1..8 holds `text` from now on.
  Status save_cw_message(std::size_t slot, std::string_view text) const;

  // At most 50 rows: near the frequency for an empty text, near the searched frequency for a
  // number, otherwise stations whose name contains the text.
  std::vector<EibiEntry> search_stations(std::string_view text, std::uint64_t frequency) const;
  // Every row within 2 kHz of the frequency.
  std::vector<EibiEntry> probable_stations(std::uint64_t frequency) const;

 private:
  std::filesystem::path file_;
  std::chrono::milliseconds busy_timeout_;
  StoreAccess access_ = StoreAccess::ReadWrite;
};

// The frequency a search text names: a number with a point or a comma, in MHz up to the
// radio's highest frequency (74.8) and in kHz above, or with its unit written after it
// ("7.42", "7,42", "7420", "7420,5", "60 kHz", "14 MHz"); nothing for any other text.
std::optional<std::uint64_t> searched_frequency(std::string_view text);

// The schedule entry's "HHMM-HHMM" window holds the UTC time hour:minute (ends inclusive).
bool is_on_air(std::string_view time, int hour, int minute);

// application/x-www-form-urlencoded form of a UTF-8 text (space as '+').
std::string url_form_encode(std::string_view text);

}  // namespace veltrona::database
