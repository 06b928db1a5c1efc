// The link worker cycle: stop check, command intake, watchdog, polls, read, frames, pause.
#include "veltrona/comm/link_worker.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/response_decoder.hpp"

namespace veltrona::comm {

namespace {

using Clock = std::chrono::steady_clock;
using Byte = std::uint8_t;

constexpr std::array<Byte, 7> S_METER_POLL{0xFE, 0xFE, 0x94, 0xE0, 0x15, 0x02, 0xFD};
constexpr std::array<Byte, 7> TX_STATE_POLL{0xFE, 0xFE, 0x94, 0xE0, 0x1C, 0x00, 0xFD};

struct PollFrame {
  std::array<Byte, 9> bytes;
  std::size_t length;
  std::span<const Byte> view() const { return {bytes.data(), length}; }
};

constexpr PollFrame poll(Byte command) {
  return {{0xFE, 0xFE, 0x94, 0xE0, command, 0xFD}, 6};
}
constexpr PollFrame poll(Byte command, Byte sub) {
  return {{0xFE, 0xFE, 0x94, 0xE0, command, sub, 0xFD}, 7};
}
constexpr PollFrame menu_poll(Byte menu) {
  return {{0xFE, 0xFE, 0x94, 0xE0, 0x1A, 0x05, 0x00, menu, 0xFD}, 9};
}

// RF power, SWR, ALC, compression.
constexpr std::array<PollFrame, 4> TX_METER_POLLS{poll(0x15, 0x11), poll(0x15, 0x12),
                                                  poll(0x15, 0x13), poll(0x15, 0x14)};

// No 07 here: on the radio, 07 alone selects VFO mode (leaving memory mode) and is answered
// FB, never with the active VFO, which the program knows from the operator's own actions.
constexpr std::array<PollFrame, 20> SLOW_POLLS{
    poll(0x03),       poll(0x04),       poll(0x0F),       poll(0x14, 0x01), poll(0x14, 0x02),
    poll(0x14, 0x03), poll(0x14, 0x0A), poll(0x14, 0x0B), poll(0x14, 0x0E), poll(0x14, 0x15),
    poll(0x16, 0x02), poll(0x11),       poll(0x16, 0x12), poll(0x1C, 0x01), menu_poll(0x60),
    menu_poll(0x65),  poll(0x16, 0x22), poll(0x16, 0x40), poll(0x14, 0x12), poll(0x14, 0x06)};

constexpr Byte on_off(bool on) {
  return on ? 0x01 : 0x00;
}

// The worker's own state, created fresh for every connection.
struct WorkerState {
  std::array<Byte, 1024> read_chunk{};
  std::vector<Byte> receive_buffer;
  DecoderState decoder;
  Clock::time_point meter_timer, tx_state_timer, slow_poll_timer, last_frame_time;
  std::size_t slow_poll_index = 0;
  std::size_t tx_meter_index = 0;
  Byte worker_filter = 1;
};

class CommandWriter {
 public:
  CommandWriter(SerialPort& port, WorkerState& state) : port_(port), state_(state) {}

  // Write errors are ignored: a lost radio shows up through the watchdog.
  void write(std::span<const Byte> bytes) { (void)port_.write_all(bytes); }
  void frame(Byte command, std::optional<Byte> sub, std::span<const Byte> data = {}) {
    write(build_frame(command, sub, data));
  }
  void level(Byte command, Byte sub, std::uint8_t level) {
    frame(command, sub, encode_level(level));
  }
  void menu_level(Byte menu, std::uint8_t level) {
    const auto field = encode_level(level);
    const std::array<Byte, 4> data{0x00, menu, field[0], field[1]};
    frame(0x1A, 0x05, data);
  }
  void one(Byte command, Byte sub, Byte value) {
    const std::array<Byte, 1> data{value};
    frame(command, sub, data);
  }

  void operator()(const command::SetFrequency& c) {
    frame(0x05, std::nullopt, encode_frequency(c.hz));
  }
  void operator()(const command::SetMode& c) {
    const std::array<Byte, 1> data{c.filter};
    frame(0x06, static_cast<Byte>(c.mode), data);
    state_.worker_filter = c.filter;
  }
  void operator()(const command::SetDataMode& c) {
    const std::array<Byte, 2> data{on_off(c.on), c.on ? state_.worker_filter : Byte{0x00}};
    frame(0x1A, 0x06, data);
    state_.decoder.worker_data_mode = c.on;
  }
  void operator()(const command::SetPtt& c) {
    one(0x1C, 0x00, on_off(c.on));
    state_.decoder.worker_transmitting = c.on;
  }
  void operator()(const command::SelectVfo& c) { frame(0x07, on_off(c.vfo != 0)); }
  void operator()(const command::SwapVfo&) { frame(0x07, 0xB0); }
  void operator()(const command::EqualizeVfo&) { frame(0x07, 0xA0); }
  void operator()(const command::SetSplit& c) { frame(0x0F, on_off(c.on)); }
  void operator()(const command::SetAfGain& c) { level(0x14, 0x01, c.level); }
  void operator()(const command::SetRfGain& c) { level(0x14, 0x02, c.level); }
  void operator()(const command::SetSquelch& c) { level(0x14, 0x03, c.level); }
  void operator()(const command::SetMicGain& c) { level(0x14, 0x0B, c.level); }
  void operator()(const command::SetRfPower& c) { level(0x14, 0x0A, c.level); }
  void operator()(const command::SetCompLevel& c) { level(0x14, 0x0E, c.level); }
  void operator()(const command::SetMonitorLevel& c) { level(0x14, 0x15, c.level); }
  void operator()(const command::SetPreamp& c) { one(0x16, 0x02, c.value); }
  void operator()(const command::SetAttenuator& c) { frame(0x11, c.on ? Byte{0x20} : Byte{0x00}); }
  void operator()(const command::SetAgc& c) { one(0x16, 0x12, c.value); }
  void operator()(const command::SetTuner& c) { one(0x1C, 0x01, on_off(c.on)); }
  void operator()(const command::SetNoiseBlanker& c) { one(0x16, 0x22, on_off(c.on)); }
  void operator()(const command::SetNoiseReduction& c) { one(0x16, 0x40, on_off(c.on)); }
  void operator()(const command::SetNoiseBlankerLevel& c) { level(0x14, 0x12, c.level); }
  void operator()(const command::SetNoiseReductionLevel& c) { level(0x14, 0x06, c.level); }
  void operator()(const command::SetScope& c) {
    one(0x27, 0x10, on_off(c.on));
    std::this_thread::sleep_for(COMMAND_PAUSE);
    one(0x27, 0x11, on_off(c.on));
  }
  void operator()(const command::SetPower& c) {
    if (!c.on) {
      frame(0x18, 0x00);
      return;
    }
    // The wake-up preamble lets a sleeping radio's receiver lock on before the frame.
    std::array<Byte, 157> wake_up{};
    wake_up.fill(PREAMBLE);
    const std::array<Byte, 7> power_on{0xFE, 0xFE, 0x94, 0xE0, 0x18, 0x01, 0xFD};
    std::copy(power_on.begin(), power_on.end(), wake_up.end() - power_on.size());
    write(wake_up);
  }
  void operator()(const command::SetUsbRxLevel& c) { menu_level(0x60, c.level); }
  void operator()(const command::SetUsbTxLevel& c) { menu_level(0x65, c.level); }
  void operator()(const command::Stop&) {}

 private:
  SerialPort& port_;
  WorkerState& state_;
};

void send_event(const LinkWorkerContext& context, LinkEvent event) {
  if (context.events.send(std::move(event))) context.repaint.request_repaint();
}

bool is_unkey(const RadioCommand& command) {
  const auto* ptt = std::get_if<command::SetPtt>(&command);
  return ptt != nullptr && !ptt->on;
}

// Carries out queued commands, one per 20 ms, until the queue is empty or a Stop comes. Once
// the owner's drain deadline has passed (the program is closing), only an unkey is written.
void take_commands(LinkWorkerContext& context, WorkerState& state) {
  CommandWriter writer(context.port, state);
  while (auto next = context.commands.try_receive()) {
    if (std::holds_alternative<command::Stop>(*next)) return;
    if (!is_unkey(*next) && context.signals->past_drain_deadline(Clock::now())) continue;
    std::visit(writer, *next);
    std::this_thread::sleep_for(COMMAND_PAUSE);
  }
}

void write_polls(SerialPort& port, WorkerState& state, Clock::time_point now) {
  auto due = [now](Clock::time_point& timer, std::chrono::milliseconds period) {
    if (now - timer < period) return false;
    timer = now;
    return true;
  };
  if (state.decoder.worker_transmitting) {
    if (due(state.meter_timer, METER_POLL_PERIOD)) {
      (void)port.write_all(TX_METER_POLLS[state.tx_meter_index].view());
      state.tx_meter_index = (state.tx_meter_index + 1) % TX_METER_POLLS.size();
    }
    if (due(state.tx_state_timer, TX_STATE_POLL_PERIOD)) (void)port.write_all(TX_STATE_POLL);
    return;
  }
  if (due(state.meter_timer, METER_POLL_PERIOD)) (void)port.write_all(S_METER_POLL);
  if (due(state.tx_state_timer, TX_STATE_POLL_PERIOD)) (void)port.write_all(TX_STATE_POLL);
  if (due(state.slow_poll_timer, SLOW_POLL_PERIOD)) {
    (void)port.write_all(SLOW_POLLS[state.slow_poll_index].view());
    state.slow_poll_index = (state.slow_poll_index + 1) % SLOW_POLLS.size();
  }
}

}  // namespace

void run_link_worker(LinkWorkerContext context) {
  WorkerState state;
  state.decoder.sweep_buffer.reserve(512);
  const auto start = Clock::now();
  state.meter_timer = state.tx_state_timer = state.slow_poll_timer = state.last_frame_time = start;

  while (true) {
    if (context.stop_flag->load() || context.signals->stop_requested.load()) {
      // What was queued before the Stop still goes out, so the unkey that a disconnect sends
      // first can never be left behind with the transmitter keyed.
      take_commands(context, state);
      return;
    }

    // Time spent carrying out commands is time the worker did not listen: it is not silence
    // from the radio, so the watchdog's reference moves forward by that much.
    const auto intake_start = Clock::now();
    take_commands(context, state);
    state.last_frame_time += Clock::now() - intake_start;

    const auto now = Clock::now();
    if (now - state.last_frame_time >= WATCHDOG_SILENCE) {
      send_event(context, event::LinkLost{std::string(CAT_LOST_TEXT)});
      return;
    }

    write_polls(context.port, state, now);

    const ReadOutcome outcome = context.port.read(state.read_chunk);
    if (outcome.kind == ReadOutcome::Kind::Failed) {
      send_event(context, event::LinkLost{std::string(SERIAL_LOST_PREFIX) + outcome.error});
      return;
    }
    if (outcome.kind == ReadOutcome::Kind::Data) {
      const auto count = std::min(outcome.count, state.read_chunk.size());
      state.receive_buffer.insert(state.receive_buffer.end(), state.read_chunk.begin(),
                                  state.read_chunk.begin() + static_cast<std::ptrdiff_t>(count));
    }

    split_frames(state.receive_buffer, [&](std::span<const Byte> frame) {
      state.last_frame_time = Clock::now();
      if (auto event = decode_frame(frame, state.decoder)) send_event(context, std::move(*event));
    });

    std::this_thread::sleep_for(CYCLE_PAUSE);
  }
}

}  // namespace veltrona::comm
