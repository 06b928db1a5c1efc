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
#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/comm/response_decoder.hpp"

namespace veltrona::comm {

namespace {

using Clock = std::chrono::steady_clock;
using Byte = std::uint8_t;

// A constant frame to the radio, as the control table builds them.
using PollFrame = ControlFrame;

constexpr PollFrame poll(Byte command) {
  return {{PREAMBLE, PREAMBLE, TRANSCEIVER_ADDRESS, CONTROLLER_ADDRESS, command, END_OF_MESSAGE},
          6};
}
constexpr PollFrame poll(Byte command, Byte sub) {
  return {
      {PREAMBLE, PREAMBLE, TRANSCEIVER_ADDRESS, CONTROLLER_ADDRESS, command, sub, END_OF_MESSAGE},
      7};
}
constexpr PollFrame poll(MeterKind meter) {
  return poll(0x15, static_cast<Byte>(meter));
}
constexpr PollFrame poll(ControlId id) {
  return control_poll_frame(control(id));
}

constexpr PollFrame S_METER_POLL = poll(MeterKind::SMeter);
constexpr PollFrame TX_STATE_POLL = poll(0x1C, 0x00);

constexpr std::array<PollFrame, 4> TX_METER_POLLS{poll(MeterKind::RfPower), poll(MeterKind::Swr),
                                                  poll(MeterKind::Alc),
                                                  poll(MeterKind::Compression)};

using enum ControlId;
// No 07 here: on the radio, 07 alone selects VFO mode (leaving memory mode) and is answered
// FB, never with the active VFO, which the program knows from the operator's own actions.
constexpr std::array<PollFrame, 20> SLOW_POLLS{poll(0x03),
                                               poll(0x04),
                                               poll(Split),
                                               poll(AfGain),
                                               poll(RfGain),
                                               poll(Squelch),
                                               poll(RfPower),
                                               poll(MicGain),
                                               poll(CompLevel),
                                               poll(MonitorLevel),
                                               poll(Preamp),
                                               poll(Attenuator),
                                               poll(Agc),
                                               poll(Tuner),
                                               poll(UsbRxLevel),
                                               poll(UsbTxLevel),
                                               poll(NoiseBlanker),
                                               poll(NoiseReduction),
                                               poll(NoiseBlankerLevel),
                                               poll(NoiseReductionLevel)};

// Every control is read back by the slow polls, exactly once.
constexpr bool polls_every_control() {
  for (const RadioControl& row : RADIO_CONTROLS) {
    const PollFrame wanted = poll(row.id);
    int seen = 0;
    for (const PollFrame& p : SLOW_POLLS) {
      bool same = p.length == wanted.length;
      for (std::size_t i = 0; same && i < p.length; ++i)
        same = p.bytes[i] == wanted.bytes[i];
      seen += same ? 1 : 0;
    }
    if (seen != 1) return false;
  }
  return true;
}
static_assert(polls_every_control());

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
  void one(Byte command, Byte sub, Byte value) {
    const std::array<Byte, 1> data{value};
    frame(command, sub, data);
  }

  void operator()(const command::SetFrequency& c) {
    // A frequency the radio cannot tune never goes out: above 10 GHz its digits would overflow
    // the ten the field holds.
    if (!kFrequencyRange.holds(c.hz)) return;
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
  template <ControlId Id>
  void operator()(const command::SetControl<Id>& c) {
    write(control_set_frame(control(Id), c.value).view());
  }
  void operator()(const command::SelectVfo& c) { frame(0x07, on_off(c.vfo != 0)); }
  void operator()(const command::SwapVfo&) { frame(0x07, 0xB0); }
  void operator()(const command::EqualizeVfo&) { frame(0x07, 0xA0); }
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
    const CivFrame power_on = build_frame(0x18, 0x01);
    std::copy(power_on.begin(), power_on.end(), wake_up.end() - power_on.size());
    write(wake_up);
  }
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
    if (due(state.tx_state_timer, TX_STATE_POLL_PERIOD)) (void)port.write_all(TX_STATE_POLL.view());
    return;
  }
  if (due(state.meter_timer, METER_POLL_PERIOD)) (void)port.write_all(S_METER_POLL.view());
  if (due(state.tx_state_timer, TX_STATE_POLL_PERIOD)) (void)port.write_all(TX_STATE_POLL.view());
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
