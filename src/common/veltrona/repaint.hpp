// A handle through which any thread asks the window host for a new frame, now or after a delay.
// The host installs the real requester; a default handle asks nothing (headless use, tests).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace veltrona {

// The pace at which the window draws what other threads report (the radio's news): requests
// closer together than this are served by one frame, so a thread asking for them need not
// wake the window more often.
inline constexpr std::chrono::milliseconds kNewsFramePeriod{33};

class RepaintHandle {
 public:
  using Requester = std::function<void(std::chrono::milliseconds delay)>;

  RepaintHandle() = default;
  // The requester must be safe to call from any thread.
  explicit RepaintHandle(Requester requester)
      : requester_(std::make_shared<Requester>(std::move(requester))) {}

  void request_repaint() const { request_repaint_after(std::chrono::milliseconds(0)); }
  void request_repaint_after(std::chrono::milliseconds delay) const {
    if (requester_ && *requester_) (*requester_)(delay);
  }

 private:
  std::shared_ptr<const Requester> requester_;
};

}  // namespace veltrona
