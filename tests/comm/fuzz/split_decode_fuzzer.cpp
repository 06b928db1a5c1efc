// libFuzzer target: arbitrary bytes, delivered in reads of varying size, go through the frame
// splitter and the decoder exactly as the link worker drives them; the invariants below must
// hold for any input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>
#include <vector>

#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/response_decoder.hpp"

namespace {

using namespace veltrona::comm;

void require(bool condition) {
  if (!condition) std::abort();
}

void check_event(const LinkEvent& event) {
  if (const auto* frequency = std::get_if<event::Frequency>(&event)) {
    require(frequency->hz >= MIN_REPORTED_FREQUENCY && frequency->hz <= MAX_REPORTED_FREQUENCY);
  }
  if (const auto* scope = std::get_if<event::Scope>(&event)) {
    require(!scope->sweep.empty() && scope->sweep.size() <= MAX_SWEEP_BUFFER);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses how the rest is cut into reads, as a serial port would deliver it.
  const std::size_t read_size = 1 + data[0] % 64;
  const std::span<const std::uint8_t> stream(data + 1, size - 1);

  std::vector<std::uint8_t> receive_buffer;
  DecoderState state;
  for (std::size_t offset = 0; offset < stream.size(); offset += read_size) {
    const auto chunk = stream.subspan(offset, std::min(read_size, stream.size() - offset));
    const std::size_t before = receive_buffer.size() + chunk.size();
    receive_buffer.insert(receive_buffer.end(), chunk.begin(), chunk.end());
    split_frames(receive_buffer, [&](std::span<const std::uint8_t> frame) {
      require(is_accepted_frame(frame));
      require(frame[0] == PREAMBLE && frame[1] == PREAMBLE && frame.back() == END_OF_MESSAGE);
      if (auto event = decode_frame(frame, state)) check_event(*event);
      require(state.sweep_buffer.size() <= MAX_SWEEP_BUFFER);
    });
    require(receive_buffer.size() <= before);
  }
  // Whatever is left can never hold a complete frame that was missed.
  std::size_t missed = 0;
  split_frames(receive_buffer, [&](std::span<const std::uint8_t>) { ++missed; });
  require(missed == 0);
  return 0;
}
