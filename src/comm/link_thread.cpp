// The owned worker thread: stop request, bounded finish, join.
#include "veltrona/comm/link_thread.hpp"

#include <utility>

namespace veltrona::comm {

// The flag is set under the lock, and the notify comes after the lock is released.
void WorkerSignals::mark_ended() {
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  ended_changed_.notify_all();
}

bool WorkerSignals::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

// True if the end is marked within the timeout. The predicate also covers an end marked before the
// wait began.
bool WorkerSignals::wait_ended(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return ended_changed_.wait_for(lock, timeout, [this] { return ended_; });
}

LinkThread::LinkThread(std::thread thread, std::shared_ptr<WorkerSignals> signals)
    : thread_(std::move(thread)), signals_(std::move(signals)) {}

// Joins the current thread first: assigning over a joinable std::thread would terminate the
// program.
LinkThread& LinkThread::operator=(LinkThread&& other) noexcept {
  if (this != &other) {
    join();
    thread_ = std::move(other.thread_);
    signals_ = std::move(other.signals_);
  }
  return *this;
}

LinkThread::~LinkThread() {
  join();
}

// False once the worker has marked its end, even before it is joined.
bool LinkThread::running() const {
  return thread_.joinable() && signals_ && !signals_->ended();
}

void LinkThread::request_stop() {
  if (signals_) signals_->stop_requested.store(true);
}

// Draining may last four fifths of the patience (400 ms of 500). If the worker does not end in
// time, it returns false and the thread stays unjoined.
bool LinkThread::finish_within(std::chrono::milliseconds patience) {
  if (!thread_.joinable()) return true;
  request_stop();
  const auto start = WorkerSignals::Clock::now();
  const auto drain_until = start + patience * 4 / 5;
  signals_->drain_deadline.store(drain_until.time_since_epoch().count());
  if (!signals_->wait_ended(patience)) return false;
  thread_.join();
  return true;
}

// Requests the stop first, so that the worker's loop sees it and returns.
void LinkThread::join() {
  if (!thread_.joinable()) return;
  request_stop();
  thread_.join();
}

}  // namespace veltrona::comm
