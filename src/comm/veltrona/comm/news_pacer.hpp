// When the link worker wakes the window for the news it has delivered: at most once per news
// frame; for meter readings alone at most once per METER_NEWS_PERIOD, as a reading arrives, or
// with the next scope sweep while the radio streams them; for reports that repeat the last of
// their kind at most once per REPEAT_NEWS_PERIOD. Every piece of news is delivered at once; only
// the wake-up that makes the window draw it waits.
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
// Two sweeps at most this far apart make a stream, whose next sweep is expected one such
// interval after the last.
inline constexpr std::chrono::milliseconds SWEEP_STREAM_INTERVAL{250};
// A sweep this late is taken as the end of the stream.
inline constexpr std::chrono::milliseconds SWEEP_LATENESS{10};
// Reports that repeat the last of their kind alone (the slow polls' answers, one every 150 ms,
// nearly all unchanged) wake the window at most this often: their news is only a correction of
// what the interface may have changed meanwhile and the radio did not take.
inline constexpr std::chrono::milliseconds REPEAT_NEWS_PERIOD{1000};

class NewsPacer {
 public:
  using Clock = std::chrono::steady_clock;
  // A repeat is a report of the radio's state equal to the last of its kind sent.
  enum class News { MeterReading, Sweep, Repeat, Other };

  // `latest_after_due`: how long news may wait past the moment its wake-up falls due, for a
  // wake-up the worker has anyway to carry it.
  explicit NewsPacer(std::chrono::milliseconds latest_after_due)
      : latest_after_due_(latest_after_due) {}

  void delivered(News news, Clock::time_point now) {
    switch (news) {
      case News::MeterReading:
        readings_waiting_ = reading_since_look_ = true;
        break;
      case News::Sweep:
        previous_sweep_ = std::exchange(last_sweep_, now);
        sweeps_ = std::min(sweeps_ + 1, 2);
        others_waiting_ = true;
        break;
      case News::Repeat:
        repeats_waiting_ = true;
        break;
      case News::Other:
        others_waiting_ = true;
        break;
    }
  }
  bool waiting() const { return readings_waiting_ || repeats_waiting_ || others_waiting_; }

  // Whether the window is to be woken now for the news waiting; if so, it counts as woken.
  // Readings wait for the next reading to arrive once their period is over, not for the first
  // wake-up of the worker (another poll falling due, its reply): woken in between, the window
  // would draw the older reading and then hold the next, fresher one a whole period, and would
  // be woken more often than every other reading. The latest look sends them anyway.
  bool wake_now(Clock::time_point now) {
    const bool reading_arrived = std::exchange(reading_since_look_, false);
    if (!waiting() || now - last_wake_ < period(now)) return false;
    if (!others_waiting_ && readings_waiting_ && !reading_arrived && now < latest_due())
      return false;
    readings_waiting_ = repeats_waiting_ = others_waiting_ = false;
    last_wake_ = now;
    return true;
  }

  // When the worker must look again at the latest for the news waiting, if any. Woken for it
  // alone, the worker would wake once more for nearly every meter reading, whose 40 ms never
  // line up with the window's frames; so the news goes with the first wake-up the worker has
  // anyway (a poll, its reply) once it is due, `latest_after_due` later at the latest.
  Clock::time_point latest_look(Clock::time_point otherwise) const {
    if (!waiting()) return otherwise;
    return std::min(otherwise, latest_due());
  }

 private:
  Clock::time_point latest_due() const {
    return last_wake_ + period(last_wake_) + latest_after_due_;
  }

  // While the scope streams, readings alone wait for its next sweep when it is expected within
  // a second period: each sweep's frame draws the latest reading too, and the window is not woken
  // again for the meter between two sweeps (some 12 a second from the radio: 12 frames a second,
  // not 20). A stream slower than that leaves the meter its own frames.
  std::chrono::milliseconds period(Clock::time_point now) const {
    if (others_waiting_) return kNewsFramePeriod;
    if (!readings_waiting_) return REPEAT_NEWS_PERIOD;
    return sweep_expected(now) ? 2 * METER_NEWS_PERIOD : METER_NEWS_PERIOD;
  }
  // A sweep expected within the longer period and not overdue at `now`.
  bool sweep_expected(Clock::time_point now) const {
    if (sweeps_ < 2) return false;
    const auto interval = last_sweep_ - previous_sweep_;
    const auto expected = last_sweep_ + interval;
    return interval <= SWEEP_STREAM_INTERVAL && expected <= last_wake_ + 2 * METER_NEWS_PERIOD &&
           now <= expected + SWEEP_LATENESS;
  }

  std::chrono::milliseconds latest_after_due_;
  bool readings_waiting_ = false;
  bool repeats_waiting_ = false;
  bool others_waiting_ = false;  // sweeps and any other news
  bool reading_since_look_ = false;
  Clock::time_point last_wake_{};
  // The last two sweeps, meaningful once two have come.
  int sweeps_ = 0;
  Clock::time_point last_sweep_{}, previous_sweep_{};
};

}  // namespace veltrona::comm
