// The link worker's thread, owned: the interface holds it, asks it to stop and joins it; nothing
// runs on after its owner is gone. What the owner and the running worker share is one small
// block of signals (the stop request, the drain deadline, the end).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace veltrona::comm {

struct WorkerSignals {
  using Clock = std::chrono::steady_clock;

  // Set by the owner; the worker ends at its next stop check, as with the connection's flag.
  std::atomic<bool> stop_requested{false};
  // Once this instant has passed, a stopping worker writes only what unkeys the transmitter
  // from what is still queued, so that an exit is never held up by a long queue.
  std::atomic<Clock::rep> drain_deadline{std::numeric_limits<Clock::rep>::max()};

  bool past_drain_deadline(Clock::time_point now) const {
    return now.time_since_epoch().count() >= drain_deadline.load();
  }
  // Set by a worker that ended on a lost radio or port while the radio may have been keyed:
  // its last unkey may not have reached the radio, so the next connection sends one first.
  std::atomic<bool> may_have_left_keyed{false};
  // Called by the thread once the worker has closed the port and let go of its channel ends.
  void mark_ended();
  bool ended() const;
  bool wait_ended(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable ended_changed_;
  bool ended_ = false;
};

class LinkThread {
 public:
  LinkThread() = default;  // no worker
  LinkThread(std::thread thread, std::shared_ptr<WorkerSignals> signals);
  LinkThread(LinkThread&&) noexcept = default;
  // Taking another worker first stops and joins this one.
  LinkThread& operator=(LinkThread&& other) noexcept;
  ~LinkThread();

  // A worker thread that has not reached its end yet.
  bool running() const;
  // The worker ended while the radio may still be keyed (see WorkerSignals).
  bool may_have_left_keyed() const { return signals_ && signals_->may_have_left_keyed.load(); }
  void request_stop();
  // Asks the worker to stop and waits at most `patience` for it to write what is queued
  // (after 80 % of it, only an unkey still goes out), close the port and end. True when it
  // has ended (and is joined).
  bool finish_within(std::chrono::milliseconds patience);
  // Asks the worker to stop and waits for it, however long that takes.
  void join();

 private:
  std::thread thread_;
  std::shared_ptr<WorkerSignals> signals_;
};

}  // namespace veltrona::comm
