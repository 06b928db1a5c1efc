// The background download of the EiBi broadcast schedule: the file of the season the date falls
// in (the previous season's when that one is not published yet), checked to be a schedule and
// then imported into memories.db, with progress texts sent to the interface.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "veltrona/channel.hpp"
#include "veltrona/database/station_database.hpp"
#include "veltrona/repaint.hpp"

namespace veltrona::database {

inline constexpr const char* kDefaultEibiSource = "http://www.eibispace.de/dx/";

// Where the schedule is fetched from, and the bounds a user expects of a download.
struct EibiServer {
  // The folder the season files lie in: an http:// or https:// address ending in '/'.
  std::string source = kDefaultEibiSource;
  std::chrono::milliseconds connect_timeout{15'000};
  // The transfer is abandoned when no byte arrives for this long (whole seconds, at least 1).
  std::chrono::seconds stall_timeout{30};
  // Far above a real season's file (about half a megabyte).
  std::size_t max_body_bytes = 64 * 1024 * 1024;
};

// An EiBi season: A from the last Sunday of March to the day before the last Sunday of October,
// B from then to the day before the last Sunday of March, named by the year it starts in.
struct EibiSeason {
  char letter = 'A';
  int year = 2026;  // four digits
  friend bool operator==(const EibiSeason&, const EibiSeason&) = default;
};

EibiSeason season_on(std::chrono::year_month_day date);
EibiSeason previous_season(EibiSeason season);
std::string season_name(EibiSeason season);       // "B26"
std::string season_file_name(EibiSeason season);  // "sked-b26.csv"

// The source as typed made usable: white space trimmed, a '/' added at the end; nothing when
// it is not an http:// or https:// address with a host.
std::optional<std::string> usable_source(std::string_view typed);

// The whole download of the season `today` falls in, on the calling thread: every report goes
// to `progress`, each successful send followed by a repaint request. The last text sent is the
// outcome. A set `cancel` abandons the transfer (not an import already under way).
void download_eibi(const StationDatabase& database, const EibiServer& server,
                   std::chrono::year_month_day today, const Sender<std::string>& progress,
                   const RepaintHandle& repaint, const std::atomic<bool>* cancel = nullptr);

// The download's thread, owned: letting it go abandons the transfer and waits for the thread
// (an import under way is finished first), so nothing runs on after the program.
class EibiDownloadThread {
 public:
  EibiDownloadThread() = default;  // none
  EibiDownloadThread(std::thread thread, std::shared_ptr<std::atomic<bool>> cancel);
  EibiDownloadThread(EibiDownloadThread&&) noexcept = default;
  EibiDownloadThread& operator=(EibiDownloadThread&& other) noexcept;
  ~EibiDownloadThread();

  bool started() const { return thread_.joinable(); }
  void cancel_and_join();

 private:
  std::thread thread_;
  std::shared_ptr<std::atomic<bool>> cancel_;
};

// Runs download_eibi on a thread of its own, owned by the result; the channel closes when it
// ends.
[[nodiscard]] EibiDownloadThread start_eibi_download(StationDatabase database, EibiServer server,
                                                     std::chrono::year_month_day today,
                                                     Sender<std::string> progress,
                                                     RepaintHandle repaint);

}  // namespace veltrona::database
