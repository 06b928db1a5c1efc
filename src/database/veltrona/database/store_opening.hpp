// What memories.db allows, found out once at start-up before anything else touches it: a file
// or folder that cannot be written is opened for reading, and a file that is not a database is
// kept aside under a time-stamped name so that a fresh database can take its place, holding
// whatever memories and settings could still be read from it.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

struct StoreOpening {
  enum class State {
    Ready,        // read and written as usual
    ReadOnly,     // its contents load; nothing will be saved
    Replaced,     // the damaged file was moved to `kept_file`; a fresh database is in its place
    Unavailable,  // neither readable nor creatable: defaults, nothing saved
    NotUpgraded,  // its tables could not be brought up to date: left as it was, nothing read
                  // or saved
  };
  State state = State::Ready;
  std::filesystem::path kept_file;
  std::string reason;  // SQLite's or the system's words for ReadOnly, Unavailable, NotUpgraded
  // Replaced: how many memories and settings could still be read from the kept file and were
  // copied into the fresh database.
  std::size_t salvaged_memories = 0;
  std::size_t salvaged_settings = 0;
};

// Sets the database's access to what the file allows, and brings a writable file's tables up to
// date. `now` stamps the kept file's name.
StoreOpening open_store(StationDatabase& database, std::chrono::system_clock::time_point now);

// A fault of the file that no retry will mend, found after a failed save while the program
// runs: the file was deleted or moved away, or one of its pages is damaged. Nothing when the
// failure may pass (another writer's lock, a full disk).
std::optional<std::string> lasting_trouble(const StationDatabase& database);

// "20261215-102400": the UTC date and time that stamps the names of files kept aside.
std::string utc_stamp(std::chrono::system_clock::time_point now);

// "memories.db.corrompu-20261215-102400": the name a damaged file is kept under (UTC).
std::filesystem::path kept_file_name(const std::filesystem::path& file,
                                     std::chrono::system_clock::time_point now);

}  // namespace veltrona::database
