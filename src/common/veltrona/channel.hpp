// The one channel type: an unbounded multi-producer queue between threads. Receiving never
// blocks unless asked to wait; a send reports whether a receiver was still there to get it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace veltrona {

namespace detail {
template <class T>
struct ChannelState {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<T> queue;
  int senders = 0;
  bool receiver_alive = true;
  // Called, under the lock, after each send and each sender's departure.
  std::function<void()> on_change;
};
}  // namespace detail

template <class T>
class Receiver;

// Copyable: every copy is one more producer. The channel is disconnected for the receiver once
// the last sender is gone.
template <class T>
class Sender {
 public:
  Sender(const Sender& other) : state_(other.state_) { attach(); }
  Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() { detach(); }

  // False when the receiver has been dropped: the value is then released here.
  bool send(T value) const {
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->receiver_alive) return false;
      state_->queue.push_back(std::move(value));
      if (state_->on_change) state_->on_change();
    }
    state_->arrived.notify_one();
    return true;
  }

  bool receiver_alive() const {
    std::lock_guard lock(state_->mutex);
    return state_->receiver_alive;
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel();
  explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {
    attach();
  }
  void attach() {
    std::lock_guard lock(state_->mutex);
    ++state_->senders;
  }
  void detach() {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      --state_->senders;
      if (state_->on_change) state_->on_change();
    }
    state_->arrived.notify_all();
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

// Move-only: one consumer. Dropping it makes every later send fail and releases what is queued.
template <class T>
class Receiver {
 public:
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    if (this != &other) {
      close();
      state_ = std::move(other.state_);
    }
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { close(); }

  // The next value if one is waiting; nothing when empty or disconnected.
  std::optional<T> try_receive() {
    std::lock_guard lock(state_->mutex);
    return pop_locked();
  }

  // Waits up to `timeout` for a value (for tests and tools; the program never waits).
  template <class Rep, class Period>
  std::optional<T> receive_for(std::chrono::duration<Rep, Period> timeout) {
    std::unique_lock lock(state_->mutex);
    state_->arrived.wait_for(lock, timeout,
                             [&] { return !state_->queue.empty() || state_->senders == 0; });
    return pop_locked();
  }

  // A thread that waits on something else besides this channel (the link worker on its port)
  // is told this way of every value sent and every sender gone. `notify` must not block, and
  // lives as long as the channel.
  void notify_on_change(std::function<void()> notify) {
    std::lock_guard lock(state_->mutex);
    state_->on_change = std::move(notify);
  }

  // True once every sender is gone and nothing is left to take.
  bool disconnected() const {
    std::lock_guard lock(state_->mutex);
    return state_->senders == 0 && state_->queue.empty();
  }

 private:
  template <class U>
  friend std::pair<Sender<U>, Receiver<U>> make_channel();
  explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}

  std::optional<T> pop_locked() {
    if (state_->queue.empty()) return std::nullopt;
    std::optional<T> value(std::move(state_->queue.front()));
    state_->queue.pop_front();
    return value;
  }
  void close() {
    if (!state_) return;
    std::deque<T> dropped;
    {
      std::lock_guard lock(state_->mutex);
      state_->receiver_alive = false;
      dropped.swap(state_->queue);
    }
  }

  std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel() {
  auto state = std::make_shared<detail::ChannelState<T>>();
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace veltrona
