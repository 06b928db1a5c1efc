// How many received bytes per second the splitter and decoder get through, compared with what
// the serial line can deliver at 115200 baud (about 11 520 bytes/s, 10 bits per byte).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/response_decoder.hpp"

namespace {

using namespace veltrona::comm;
using Bytes = std::vector<std::uint8_t>;

constexpr double LINE_BYTES_PER_SECOND = 115200.0 / 10.0;

void append_reply(Bytes& stream, std::initializer_list<std::uint8_t> body) {
  stream.insert(stream.end(), {0xFE, 0xFE, 0xE0, 0x94});
  stream.insert(stream.end(), body);
  stream.push_back(0xFD);
}

void append_sweep(Bytes& stream) {
  const std::uint8_t divisions[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06,
                                    0x07, 0x08, 0x09, 0x10, 0x11};
  for (const std::uint8_t d : divisions) {
    stream.insert(stream.end(), {0xFE, 0xFE, 0xE0, 0x94, 0x27, 0x00, 0x00, d, 0x00});
    const int size = d == 0x01 ? 11 : d == 0x11 ? 25 : 50;
    for (int i = 0; i < size; ++i)
      stream.push_back(static_cast<std::uint8_t>((i * 37 + d) % 161));
    stream.push_back(0xFD);
  }
}

// What the radio sends in about a second with the scope on: meters, poll replies, sweeps.
Bytes one_second_of_traffic(bool with_scope) {
  Bytes stream;
  for (int i = 0; i < 25; ++i) {
    append_reply(stream, {0x15, 0x02, 0x01, 0x20});
    if (i % 2 == 0) append_reply(stream, {0x1C, 0x00, 0x00});
    if (i % 4 == 0) append_reply(stream, {0x03, 0x00, 0x40, 0x07, 0x14, 0x00});
    if (i % 4 == 1) append_reply(stream, {0x04, 0x01, 0x02});
    if (i % 4 == 2) append_reply(stream, {0x14, 0x0A, 0x01, 0x28});
    if (i % 4 == 3) append_reply(stream, {0x1A, 0x05, 0x00, 0x60, 0x01, 0x28});
    append_reply(stream, {0xFB});
    if (with_scope && i % 2 == 0) append_sweep(stream);
  }
  return stream;
}

void split_and_decode(benchmark::State& state) {
  const Bytes stream = one_second_of_traffic(state.range(0) != 0);
  Bytes receive_buffer;
  DecoderState decoder;
  std::size_t events = 0;
  for (auto _ : state) {
    // Delivered in reads of up to 1024 bytes, as the worker reads the port.
    for (std::size_t offset = 0; offset < stream.size(); offset += 1024) {
      const auto end = std::min(stream.size(), offset + 1024);
      receive_buffer.insert(receive_buffer.end(), stream.begin() + static_cast<long>(offset),
                            stream.begin() + static_cast<long>(end));
      split_frames(receive_buffer, [&](std::span<const std::uint8_t> frame) {
        if (decode_frame(frame, decoder)) ++events;
      });
    }
  }
  benchmark::DoNotOptimize(events);
  const double bytes = static_cast<double>(stream.size()) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["times_line_rate"] =
      benchmark::Counter(bytes / LINE_BYTES_PER_SECOND, benchmark::Counter::kIsRate);
}
BENCHMARK(split_and_decode)->Arg(0)->Arg(1)->ArgName("scope");

}  // namespace

BENCHMARK_MAIN();
