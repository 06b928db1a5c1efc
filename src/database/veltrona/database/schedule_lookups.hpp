// The station finder's two schedule lookups over one connection that stays open as long as its
// owner, with their statements prepared once: a frequency change then costs two indexed reads
// instead of opening and closing the database twice. One owner per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "veltrona/database/sqlite_handles.hpp"
#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

// The most rows a search gives.
inline constexpr std::size_t kSearchLimit = 50;

class ScheduleLookups {
 public:
  explicit ScheduleLookups(StationDatabase database) : database_(std::move(database)) {}
  ScheduleLookups(ScheduleLookups&&) noexcept = default;
  ScheduleLookups& operator=(ScheduleLookups&&) noexcept = default;

  // As StationDatabase::search_stations and probable_stations.
  std::vector<EibiEntry> search_stations(std::string_view text, std::uint64_t frequency);
  std::vector<EibiEntry> probable_stations(std::uint64_t frequency);
  // How many rows search_stations would give without its limit of 50.
  std::size_t count_search(std::string_view text, std::uint64_t frequency);

  // Whether a connection is being kept open (one is opened by the next lookup otherwise).
  bool holds_connection() const { return session_.has_value(); }

 private:
  // The connection and its statements, prepared when first needed. Statements are reset after
  // every lookup, so no read transaction outlives a call.
  struct Session {
    Connection connection;
    std::optional<Statement> near_limited;  // frequency window, at most 50 rows
    std::optional<Statement> near_all;      // frequency window, every row
    std::optional<Statement> named;         // station name LIKE, at most 50 rows
    std::optional<Statement> count_near;    // rows in a frequency window
    std::optional<Statement> count_named;   // rows whose name matches
  };
  enum class Query { NearLimited, NearAll, Named, CountNear, CountNamed };

  // The statement of `query`, opening and preparing as needed; null when that fails (the next
  // call tries again).
  const Statement* statement(Query query);
  // Runs a bound statement to its end; a failed step drops the session, so that a connection
  // that went bad is not kept.
  std::vector<EibiEntry> collect(const Statement& rows);

  StationDatabase database_;
  std::optional<Session> session_;
};

}  // namespace veltrona::database
