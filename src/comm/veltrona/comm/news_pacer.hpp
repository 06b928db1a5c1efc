// When the link worker wakes the window for the news it has delivered: at most once per news
// frame, and for meter readings alone at most once per METER_NEWS_PERIOD, as a reading arrives.
// Every piece of news is delivered at once; only the wake-up that makes the window draw it waits.
#pragma once

#include <algorithm>
#include <chrono>
#include <utility>

#include "veltrona/repaint.hpp"

namespace veltrona::comm {

// Meter readings alone wake the window at most this often, two news frames: the S-meter, read
// every 40 ms, is drawn at 12.5 frames a second, every other reading (each is still delivered,
// for the CAT clients' readings too). While keyed each of the four meters is read every 160 ms,
// so every reading is drawn. Any other news is drawn at the news frame's pace.
inline constexpr std::chrono::milliseconds METER_NEWS_PERIOD{2 * kNewsFramePeriod};

class NewsPacer {
 public:
  using Clock = std::chrono::steady_clock;
  enum class News { MeterReading, Other };

  // `latest_after_due`: how long news may wait past the moment its wake-up falls due, for a
  // wake-up the worker has anyway to carry it.
  explicit NewsPacer(std::chrono::milliseconds latest_after_due)
      : latest_after_due_(latest_after_due) {}

  void delivered(News news) {
    waiting_ = true;
    beyond_meters_ |= news == News::Other;
    reading_since_look_ |= news == News::MeterReading;
  }
  bool waiting() const { return waiting_; }

  // Whether the window is to be woken now for the news waiting; if so, it counts as woken.
  // Readings alone wait for the next reading to arrive once their period is over, not for the
  // first wake-up of the worker (another poll falling due, its reply): woken in between, the
  // window would draw the older reading and then hold the next, fresher one a whole period, and
  // would be woken more often than every other reading. The latest look sends them anyway.
  bool wake_now(Clock::time_point now) {
    const bool reading_arrived = std::exchange(reading_since_look_, false);
    if (!waiting_ || now - last_wake_ < period()) return false;
    if (!beyond_meters_ && !reading_arrived && now < latest_due()) return false;
    waiting_ = beyond_meters_ = false;
    last_wake_ = now;
    return true;
  }

  // When the worker must look again at the latest for the news waiting, if any. Woken for it
  // alone, the worker would wake once more for nearly every meter reading, whose 40 ms never
  // line up with the window's frames; so the news goes with the first wake-up the worker has
  // anyway (a poll, its reply) once it is due, `latest_after_due` later at the latest.
  Clock::time_point latest_look(Clock::time_point otherwise) const {
    if (!waiting_) return otherwise;
    return std::min(otherwise, latest_due());
  }

 private:
  Clock::time_point latest_due() const { return last_wake_ + period() + latest_after_due_; }

  std::chrono::milliseconds period() const {
    return beyond_meters_ ? kNewsFramePeriod : METER_NEWS_PERIOD;
  }

  std::chrono::milliseconds latest_after_due_;
  bool waiting_ = false;
  bool beyond_meters_ = false;
  bool reading_since_look_ = false;
  Clock::time_point last_wake_{};
};

}  // namespace veltrona::comm
