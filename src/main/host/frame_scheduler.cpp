// The lock-free bookkeeping of FrameScheduler: one flag and one earliest-deadline atomic.
#include "host/frame_scheduler.hpp"

#include <algorithm>

namespace veltrona::host {

bool FrameScheduler::request(std::chrono::milliseconds delay, Clock::time_point now) {
  if (delay <= std::chrono::milliseconds(0)) {
    immediate_.store(true);
    return true;
  }
  const std::int64_t wanted = ticks(now + delay);
  std::int64_t current = deadline_.load();
  while (wanted < current) {
    if (deadline_.compare_exchange_weak(current, wanted)) return true;
  }
  return false;
}

bool FrameScheduler::immediate_due(Clock::time_point now) const {
  const auto interval = std::chrono::duration_cast<Clock::duration>(kMinRequestedInterval);
  return immediate_.load() && ticks(now) - last_frame_ >= interval.count();
}

bool FrameScheduler::spaced(Clock::time_point now) const {
  return ticks(now) - last_frame_ >= frame_interval_.count();
}

bool FrameScheduler::take_due(Clock::time_point now) {
  // Whatever is pending waits for the display's pace, and is kept for the frame that follows.
  if (!spaced(now)) return false;
  bool due_now = false;
  if (immediate_due(now)) {
    immediate_.store(false);
    due_now = true;
  }
  std::int64_t deadline = deadline_.load();
  if (deadline <= ticks(now)) {
    // A failed exchange means another thread set an even earlier deadline, also past: it is
    // served by this same frame's successor.
    deadline_.compare_exchange_strong(deadline, kNoDeadline);
    due_now = true;
  }
  if (settling_frames_ > 0) {
    --settling_frames_;
    due_now = true;
  }
  if (due_now) {
    last_frame_ = ticks(now);
    // This frame serves a request that is waiting for its pace too.
    immediate_.store(false);
  }
  return due_now;
}

bool FrameScheduler::due(Clock::time_point now) const {
  return spaced(now) &&
         (immediate_due(now) || settling_frames_ > 0 || deadline_.load() <= ticks(now));
}

std::optional<FrameScheduler::Clock::duration> FrameScheduler::sleep_budget(
    Clock::time_point now) const {
  if (due(now)) return Clock::duration::zero();
  std::int64_t wake = deadline_.load();
  if (immediate_.load()) {
    const auto interval = std::chrono::duration_cast<Clock::duration>(kMinRequestedInterval);
    wake = std::min(wake, last_frame_ + interval.count());
  }
  if (settling_frames_ > 0) wake = std::min(wake, last_frame_);
  if (wake == kNoDeadline) return std::nullopt;
  wake = std::max(wake, last_frame_ + frame_interval_.count());
  return Clock::duration(std::max<std::int64_t>(0, wake - ticks(now)));
}

}  // namespace veltrona::host
