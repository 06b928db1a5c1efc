// The radio's side of the byte stream: collects the frames a controller sends, whatever the
// length of their FE preamble, and remembers how long that preamble was (the power-on wake-up
// is a long run of FE bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace veltrona::sim {

struct IncomingFrame {
  std::vector<std::uint8_t> bytes;  // FE FE destination source ... FD
  std::size_t preamble_length = 2;
};

class FrameReader {
 public:
  // Feeds received bytes; returns the frames they completed, in order.
  std::vector<IncomingFrame> feed(std::span<const std::uint8_t> bytes);

 private:
  enum class Stage { Idle, Preamble, Body };
  Stage stage_ = Stage::Idle;
  std::size_t preamble_ = 0;
  std::vector<std::uint8_t> body_;
};

}  // namespace veltrona::sim
