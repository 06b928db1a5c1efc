// The saver thread waits for a batch, stores it in one transaction and hands back the outcome;
// the GUI side decides what to save and when.
#include "veltrona/app/settings_autosave.hpp"

#include <algorithm>
#include <utility>

namespace veltrona::app {

namespace {
// The pairs of `current` whose value differs from (or is missing in) `stored`.
database::SettingsBatch changed_pairs(const database::SettingsBatch& current,
                                      const database::SettingsBatch& stored) {
  database::SettingsBatch changed;
  for (const auto& pair : current) {
    if (std::find(stored.begin(), stored.end(), pair) == stored.end()) changed.push_back(pair);
  }
  return changed;
}
}  // namespace

SettingsAutosave::SettingsAutosave(database::StationDatabase database, RepaintHandle repaint,
                                   database::SettingsBatch stored, AutosaveTiming timing)
    : timing_(timing),
      database_([&] {
        database.set_busy_timeout(timing.busy_timeout);
        return database;
      }()),
      repaint_(std::move(repaint)),
      stored_(std::move(stored)),
      seen_(stored_),
      saver_([this] { run(); }) {}

SettingsAutosave::~SettingsAutosave() {
  stop();
}

void SettingsAutosave::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    job_.reset();
  }
  wake_.notify_all();
  if (saver_.joinable()) saver_.join();
}

void SettingsAutosave::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || job_.has_value(); });
    if (stopping_) return;
    database::SettingsBatch batch = std::move(*job_);
    job_.reset();
    lock.unlock();
    // A deleted file is not saved to: SQLite would create an empty one in its place.
    std::optional<std::string> trouble = database::lasting_trouble(database_);
    Status saved = trouble ? fail(*trouble) : database_.save_settings(batch);
    if (!saved && !trouble) {
      trouble = database::lasting_trouble(database_);
      if (trouble) saved = fail(*trouble);
    }
    lock.lock();
    outcome_ = std::move(saved);
    outcome_lasts_ = trouble.has_value();
    repaint_.request_repaint();
  }
}

bool SettingsAutosave::pending() const {
  return in_flight_ || !changed_pairs(seen_, stored_).empty();
}

void SettingsAutosave::update(const database::SettingsBatch& current, Clock::time_point now) {
  if (gave_up_) return;
  std::optional<Status> outcome;
  bool lasts = false;
  {
    std::lock_guard lock(mutex_);
    outcome = std::exchange(outcome_, std::nullopt);
    lasts = outcome_lasts_;
  }
  if (outcome && in_flight_) {
    const std::string failure_before = failure_;
    if (outcome->ok()) {
      for (const auto& [key, value] : *in_flight_) {
        auto it = std::find_if(stored_.begin(), stored_.end(),
                               [&key = key](const auto& pair) { return pair.first == key; });
        if (it == stored_.end()) {
          stored_.emplace_back(key, value);
        } else {
          it->second = value;
        }
      }
      failure_.clear();
    } else {
      failure_ = outcome->error();
      retry_at_ = now + timing_.retry;
      gave_up_ = lasts;
    }
    // This frame has drawn already: the warning (or its end) needs the next one.
    if (failure_ != failure_before) repaint_.request_repaint();
    in_flight_.reset();
    unsaved_.reset();
    if (gave_up_) return;
  }

  if (current != seen_) {
    seen_ = current;
    changed_at_ = now;
    unsaved_.reset();
  }
  if (in_flight_) return;
  // Worked out again only when what is seen or what is stored has changed: this runs in every
  // frame, and the settings are the same in nearly all of them.
  if (!unsaved_) unsaved_ = changed_pairs(seen_, stored_);
  if (unsaved_->empty()) return;
  const Clock::time_point due = std::max(changed_at_ + timing_.settle, retry_at_);
  if (now < due) {
    repaint_.request_repaint_after(std::chrono::ceil<std::chrono::milliseconds>(due - now) +
                                   std::chrono::milliseconds(1));
    return;
  }
  in_flight_ = unsaved_;
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    job_ = unsaved_;
  }
  wake_.notify_one();
}

}  // namespace veltrona::app
