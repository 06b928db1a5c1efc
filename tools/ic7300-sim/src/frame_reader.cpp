// Cuts the controller's byte stream into frames the way the radio does: a frame starts after
// two or more FE bytes and ends at FD; a FE inside a body restarts the frame (the controller
// began again), and anything outside a frame is ignored.
#include "frame_reader.hpp"

#include "civ_bytes.hpp"

namespace veltrona::sim {

namespace {
// A body longer than this without FD is noise, not a frame.
constexpr std::size_t MAX_BODY = 512;
}  // namespace

std::vector<IncomingFrame> FrameReader::feed(std::span<const std::uint8_t> bytes) {
  constexpr std::uint8_t END_OF_MESSAGE = FD;
  constexpr std::uint8_t PREAMBLE = FE;
  std::vector<IncomingFrame> frames;
  for (const std::uint8_t byte : bytes) {
    switch (stage_) {
      case Stage::Idle:
        if (byte == PREAMBLE) {
          stage_ = Stage::Preamble;
          preamble_ = 1;
        }
        break;
      case Stage::Preamble:
        if (byte == PREAMBLE) {
          ++preamble_;
        } else if (preamble_ < 2) {
          stage_ = Stage::Idle;
        } else if (byte == END_OF_MESSAGE) {
          stage_ = Stage::Idle;
        } else {
          stage_ = Stage::Body;
          body_.assign({PREAMBLE, PREAMBLE, byte});
        }
        break;
      case Stage::Body:
        if (byte == END_OF_MESSAGE) {
          body_.push_back(byte);
          frames.push_back({std::move(body_), preamble_});
          body_.clear();
          stage_ = Stage::Idle;
        } else if (byte == PREAMBLE) {
          stage_ = Stage::Preamble;
          preamble_ = 1;
        } else if (body_.size() >= MAX_BODY) {
          stage_ = Stage::Idle;
        } else {
          body_.push_back(byte);
        }
        break;
    }
  }
  return frames;
}

}  // namespace veltrona::sim
