// When the window host runs a frame: after a request from any thread (at most one such frame
// every kMinRequestedInterval), when the earliest requested delay runs out, and for a few
// settling frames after input (never held back); never else. News announced by other threads
// is only a wake-up: the application takes it in and asks for a frame if it changed anything.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "veltrona/repaint.hpp"

namespace veltrona::host {

class FrameScheduler {
 public:
  using Clock = std::chrono::steady_clock;
  // Frames after any input: a popup opened by a click needs one frame to size itself before it
  // is drawn, and a widget's hover state settles one frame after the pointer moved.
  static constexpr int kSettlingFrames = 3;
  // The radio's news asks for a frame after every event (meters, transmit state and scope
  // sweeps together: some 60 a second, each followed by the frame cycle's own request). Frames
  // asked for that way are paced to the meters' own rate, so a software renderer is not kept
  // busy drawing what the eye cannot follow; input is answered at once.
  static constexpr std::chrono::milliseconds kMinRequestedInterval = kNewsFramePeriod;

  // Any thread: a frame now (delay zero or less) or within `delay`. The earliest pending
  // deadline wins. Returns true when the caller must wake the run loop (always, except for
  // requests that change nothing: a later deadline than one already pending).
  bool request(std::chrono::milliseconds delay, Clock::time_point now = Clock::now());

  // Any thread: something was sent to the application through a channel; the run loop wakes
  // to let it take the news in. No frame by itself.
  void announce_news() { news_.store(true); }

  // GUI thread.
  // No two frames closer than `interval` (the display's refresh), whatever asks for them: a
  // mouse drag or a wheel flood then costs at most one frame per refresh, and so at most one
  // command per control and refresh. Zero (the default) leaves frames unspaced.
  void set_frame_interval(Clock::duration interval) { frame_interval_ = interval; }
  // True once after news was announced.
  bool take_news() { return news_.exchange(false); }
  bool news_waiting() const { return news_.load(); }
  void note_input() { settling_frames_ = kSettlingFrames; }
  // True when a frame is due at `now`; consumes the request, the expired deadline or one
  // settling frame.
  bool take_due(Clock::time_point now = Clock::now());
  // True when a frame is due without waiting.
  bool due(Clock::time_point now = Clock::now()) const;
  // How long the run loop may sleep: nothing when a frame is due, the time left to the earliest
  // deadline, or no limit (std::nullopt) when nothing is pending.
  std::optional<Clock::duration> sleep_budget(Clock::time_point now = Clock::now()) const;

 private:
  static constexpr std::int64_t kNoDeadline = INT64_MAX;
  static std::int64_t ticks(Clock::time_point t) { return t.time_since_epoch().count(); }

  bool immediate_due(Clock::time_point now) const;
  bool spaced(Clock::time_point now) const;

  std::atomic<bool> immediate_{true};  // the first frame
  std::atomic<bool> news_{false};
  std::atomic<std::int64_t> deadline_{kNoDeadline};
  std::int64_t last_frame_ = INT64_MIN / 2;  // GUI thread only
  int settling_frames_ = 0;
  Clock::duration frame_interval_{0};
};

}  // namespace veltrona::host
