// A test's connection to a simulated radio: the simulator, a serial port opened on its
// pseudo-terminal, and helpers that send frames and collect what comes back.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "veltrona/comm/serial_port.hpp"
#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace veltrona::sim::testing {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// FE FE 94 E0 body FD.
inline Bytes to_radio(std::initializer_list<std::uint8_t> body) {
  Bytes frame{0xFE, 0xFE, 0x94, 0xE0};
  frame.insert(frame.end(), body.begin(), body.end());
  frame.push_back(0xFD);
  return frame;
}

// FE FE destination 94 body FD.
inline Bytes from_radio(std::initializer_list<std::uint8_t> body, std::uint8_t to = 0xE0) {
  Bytes frame{0xFE, 0xFE, to, 0x94};
  frame.insert(frame.end(), body.begin(), body.end());
  frame.push_back(0xFD);
  return frame;
}

inline bool is_scope_frame(const Bytes& frame) {
  return frame.size() > 5 && frame[4] == 0x27 && frame[5] == 0x00;
}

// Whole frames, FE FE to FD, taken from the front of `pending`; those a controller at E0 hears
// (sent to it or to everyone) go into `frames`. Cut here rather than by the program's own
// splitter, which the simulated radio referees.
inline void cut_frames(Bytes& pending, std::vector<Bytes>& frames) {
  for (;;) {
    const auto start = std::adjacent_find(pending.begin(), pending.end(),
                                          [](auto a, auto b) { return a == 0xFE && b == 0xFE; });
    if (start == pending.end()) break;
    const auto end = std::find(start, pending.end(), 0xFD);
    if (end == pending.end()) break;
    if (end - start >= 5 && (start[2] == 0xE0 || start[2] == 0x00))
      frames.emplace_back(start, end + 1);
    pending.erase(pending.begin(), end + 1);
  }
}

// One read from `port`: what arrives joins `pending`, and every whole frame cut from it joins
// `frames`, in order.
inline void read_frames_once(comm::SerialPort& port, Bytes& pending, std::vector<Bytes>& frames) {
  std::vector<std::uint8_t> chunk(1024);
  const auto got = port.read(chunk);
  if (got.kind != comm::ReadOutcome::Kind::Data) return;
  pending.insert(pending.end(), chunk.begin(),
                 chunk.begin() + static_cast<std::ptrdiff_t>(got.count));
  cut_frames(pending, frames);
}

class SimSession {
 public:
  explicit SimSession(SimulatorOptions options = {}) {
    auto started = SimulatedRadio::start(std::move(options));
    if (!started) {
      ADD_FAILURE() << started.error();
      return;
    }
    radio_ = std::move(started.value());
    auto opened = comm::SerialPort::open(radio_->port_path(), 115200);
    if (!opened) {
      ADD_FAILURE() << opened.error();
      return;
    }
    port_.emplace(std::move(opened.value()));
  }

  bool ready() const { return radio_ && port_; }
  SimulatedRadio& radio() { return *radio_; }
  comm::SerialPort& port() { return *port_; }

  void send(const Bytes& frame) { ASSERT_TRUE(port_->write_all(frame)) << "write"; }

  // Reads for `duration` and returns the accepted frames (from 94 to E0 or 00), in order.
  std::vector<Bytes> collect(std::chrono::milliseconds duration) {
    std::vector<Bytes> frames = std::move(queued_);
    queued_.clear();
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline)
      read_into(frames);
    return frames;
  }

  // The first accepted frame that is not a scope division, within `timeout`.
  std::optional<Bytes> next_reply(std::chrono::milliseconds timeout = 1000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!queued_.empty()) {
        Bytes first = std::move(queued_.front());
        queued_.erase(queued_.begin());
        if (!is_scope_frame(first)) return first;
        continue;
      }
      read_into(queued_);
    }
    return std::nullopt;
  }

  std::optional<Bytes> exchange(const Bytes& request, std::chrono::milliseconds timeout = 1000ms) {
    send(request);
    return next_reply(timeout);
  }

  // Raw bytes as read, before any cutting into frames.
  Bytes raw_for(std::chrono::milliseconds duration) {
    Bytes raw;
    std::vector<std::uint8_t> chunk(1024);
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
      const auto got = port_->read(chunk);
      if (got.kind == comm::ReadOutcome::Kind::Data)
        raw.insert(raw.end(), chunk.begin(),
                   chunk.begin() + static_cast<std::ptrdiff_t>(got.count));
      if (got.kind == comm::ReadOutcome::Kind::Failed) break;
    }
    return raw;
  }

 private:
  void read_into(std::vector<Bytes>& frames) { read_frames_once(*port_, buffer_, frames); }

  std::unique_ptr<SimulatedRadio> radio_;
  std::optional<comm::SerialPort> port_;
  std::vector<std::uint8_t> buffer_;
  std::vector<Bytes> queued_;
};

}  // namespace veltrona::sim::testing
