// Keeps the settings table in step with the record while the program runs: a set of settings
// that differs from what is stored is saved once it has stayed the same for a moment, on a
// thread of its own so that no frame waits for the disk or for another writer's lock. A failed
// save is reported and tried again, unless the file is gone or damaged: then it is told once
// and left alone.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "veltrona/database/station_database.hpp"
#include "veltrona/database/store_opening.hpp"
#include "veltrona/repaint.hpp"
#include "veltrona/result.hpp"

namespace veltrona::app {

struct AutosaveTiming {
  std::chrono::milliseconds settle{1000};        // quiet time after the last change
  std::chrono::milliseconds retry{5000};         // after a failed save
  std::chrono::milliseconds busy_timeout{1000};  // the saver's wait for another writer's lock
};

class SettingsAutosave {
 public:
  using Clock = std::chrono::steady_clock;

  // `stored` is what the table holds now (the settings as they were read).
  SettingsAutosave(database::StationDatabase database, RepaintHandle repaint,
                   database::SettingsBatch stored, AutosaveTiming timing = {});
  ~SettingsAutosave();
  SettingsAutosave(const SettingsAutosave&) = delete;
  SettingsAutosave& operator=(const SettingsAutosave&) = delete;

  // Called on the GUI thread with the record's current settings: takes in the outcome of a
  // finished save, and hands the changed pairs to the saver once they have settled. Asks for a
  // frame when it next has something to do.
  void update(const database::SettingsBatch& current, Clock::time_point now);

  // The reason the last save failed; empty once a save has succeeded.
  const std::string& failure() const { return failure_; }
  // The file was deleted or is damaged: no save is tried any more, and none at exit either.
  bool gave_up() const { return gave_up_; }
  // True while changes wait to be saved or a save is under way.
  bool pending() const;

  // Waits for a save under way to end and stops the saver; nothing more is saved.
  void stop();

 private:
  void run();

  const AutosaveTiming timing_;
  const database::StationDatabase database_;
  const RepaintHandle repaint_;

  // GUI thread only.
  database::SettingsBatch stored_;
  database::SettingsBatch seen_;
  Clock::time_point changed_at_{};
  Clock::time_point retry_at_{};
  std::optional<database::SettingsBatch> in_flight_;
  // The pairs of seen_ that stored_ lacks, while both stay as they are.
  std::optional<database::SettingsBatch> unsaved_;
  std::string failure_;
  bool gave_up_ = false;

  // Shared with the saver thread, under the mutex.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<database::SettingsBatch> job_;
  std::optional<Status> outcome_;
  bool outcome_lasts_ = false;  // the failure in outcome_ is one no retry will mend
  bool stopping_ = false;

  std::thread saver_;
};

}  // namespace veltrona::app
