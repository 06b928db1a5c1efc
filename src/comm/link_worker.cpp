// The link worker cycle: stop check, command intake, watchdog, polls, read, frames, pause.
#include "veltrona/comm/link_worker.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/command_intake.hpp"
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

// A slow poll and what it reads: the selected VFO's frequency or mode, or one control.
struct SlowPoll {
  PollFrame frame;
  std::optional<ControlId> control;  // none: the VFO's frequency or mode
};
constexpr SlowPoll vfo_poll(Byte command) {
  return {poll(command), std::nullopt};
}
constexpr SlowPoll control_poll(ControlId id) {
  return {poll(id), id};
}

// No 07 here: on the radio, 07 alone selects VFO mode (leaving memory mode) and is answered
// FB, never with the active VFO, which the program knows from the operator's own actions.
constexpr std::array<SlowPoll, 23> SLOW_POLLS{vfo_poll(0x03),
                                              vfo_poll(0x04),
                                              control_poll(Split),
                                              control_poll(AfGain),
                                              control_poll(RfGain),
                                              control_poll(Squelch),
                                              control_poll(RfPower),
                                              control_poll(MicGain),
                                              control_poll(CompLevel),
                                              control_poll(MonitorLevel),
                                              control_poll(Preamp),
                                              control_poll(Attenuator),
                                              control_poll(Agc),
                                              control_poll(Tuner),
                                              control_poll(UsbRxLevel),
                                              control_poll(UsbTxLevel),
                                              control_poll(NoiseBlanker),
                                              control_poll(NoiseReduction),
                                              control_poll(NoiseBlankerLevel),
                                              control_poll(NoiseReductionLevel),
                                              control_poll(KeyerSpeed),
                                              control_poll(CwPitch),
                                              control_poll(BreakIn)};

// Every control is read back by the slow polls, exactly once.
constexpr bool polls_every_control() {
  for (const RadioControl& row : RADIO_CONTROLS) {
    int seen = 0;
    for (const SlowPoll& p : SLOW_POLLS)
      seen += p.control == row.id ? 1 : 0;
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
  CommandIntake intake;
  // A keying was written and no unkey since: with the radio's own transmit reports, whether
  // the radio may be transmitting.
  bool keying_written = false;
  // Unkeys the radio should this program end without closing the link; told whether it may be
  // keyed before a keying goes out and once an unkey has.
  std::optional<PortGuardian> guardian;
  bool guardian_told_keyed = false;

  bool may_be_transmitting() const { return keying_written || decoder.worker_transmitting; }
  void tell_guardian() {
    if (!guardian || guardian_told_keyed == may_be_transmitting()) return;
    guardian_told_keyed = may_be_transmitting();
    (void)guardian->note_keyed(guardian_told_keyed);
  }
};

class CommandWriter {
 public:
  using Pause = std::function<void(std::chrono::milliseconds)>;
  CommandWriter(SerialPort& port, WorkerState& state, Pause pause)
      : port_(port), state_(state), pause_(std::move(pause)) {}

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
    // The guardian hears of a keying before the radio does, and of an unkey after it.
    if (c.on) {
      state_.keying_written = true;
      state_.tell_guardian();
    }
    one(0x1C, 0x00, on_off(c.on));
    state_.decoder.worker_transmitting = c.on;
    state_.keying_written = c.on;
    state_.tell_guardian();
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
    pause_(COMMAND_PAUSE);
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
  void operator()(const command::SetOtherVfoFrequency& c) {
    if (!kFrequencyRange.holds(c.hz)) return;
    frame(0x25, std::nullopt, encode_vfo_frequency(UNSELECTED_VFO, c.hz));
  }
  void operator()(const command::SetOtherVfoMode& c) {
    frame(0x26, std::nullopt, encode_vfo_mode(UNSELECTED_VFO, c.mode, c.data, c.filter));
  }
  void operator()(const command::SetRitOffset& c) { frame(0x21, 0x00, encode_rit_offset(c.hz)); }
  void operator()(const command::SetRit& c) { one(0x21, 0x01, on_off(c.on)); }
  void operator()(const command::SetXit& c) { one(0x21, 0x02, on_off(c.on)); }
  void operator()(const command::SendMorse& c) {
    const std::vector<Byte> text(c.text.begin(), c.text.end());
    frame(0x17, std::nullopt, text);
  }
  void operator()(const command::StopMorse&) {
    const std::array<Byte, 1> stop{0xFF};
    frame(0x17, std::nullopt, stop);
  }

 private:
  SerialPort& port_;
  WorkerState& state_;
  Pause pause_;
};

void send_event(const LinkWorkerContext& context, LinkEvent event) {
  if (context.events.send(std::move(event))) context.repaint.request_repaint();
}

// Everything the interface has sent so far goes into the worker's own intake.
void take_in(LinkWorkerContext& context, WorkerState& state) {
  while (auto next = context.commands.try_receive())
    state.intake.add(std::move(*next));
}

// The radio's pacing between two frames; an unkey asked for meanwhile ends it at once.
void pause_for_radio(LinkWorkerContext& context, WorkerState& state,
                     std::chrono::milliseconds pause) {
  const auto until = Clock::now() + pause;
  take_in(context, state);
  while (!state.intake.unkey_waiting()) {
    const auto now = Clock::now();
    if (now >= until) return;
    if (context.commands.disconnected()) {
      std::this_thread::sleep_until(until);
      return;
    }
    if (auto next = context.commands.receive_for(until - now)) state.intake.add(std::move(*next));
  }
}

bool poll_due(const WorkerState& state, Clock::time_point now) {
  return now - state.meter_timer >= METER_POLL_PERIOD ||
         now - state.tx_state_timer >= TX_STATE_POLL_PERIOD;
}

enum class Intake {
  SharedWithPolls,  // running: the meter and transmit-state polls keep their periods
  Drain,            // ending: everything queued goes out first
};

// Carries out waiting commands, one per 20 ms, until none is left, a Stop comes or (running) a
// poll falls due. A link that is ending never keys, and once the owner's drain deadline has
// passed (the program is closing), only an unkey is written.
void carry_out_commands(LinkWorkerContext& context, WorkerState& state, Intake intake) {
  CommandWriter writer(context.port, state, [&](std::chrono::milliseconds pause) {
    pause_for_radio(context, state, pause);
  });
  take_in(context, state);
  while (auto next = state.intake.take()) {
    if (std::holds_alternative<command::Stop>(*next)) return;
    if (intake == Intake::Drain && is_keying(*next)) continue;
    if (!is_unkey(*next) && context.signals->past_drain_deadline(Clock::now())) continue;
    std::visit(writer, *next);
    pause_for_radio(context, state, COMMAND_PAUSE);
    if (intake == Intake::SharedWithPolls && !state.intake.unkey_waiting() &&
        poll_due(state, Clock::now()))
      return;
  }
}

// The last words of a worker that ends for any reason: a radio that may still be keyed is
// unkeyed before the port closes.
void unkey_if_keyed(SerialPort& port, WorkerState& state) {
  if (state.may_be_transmitting()) {
    (void)port.write_all(build_frame(0x1C, 0x00, std::array<Byte, 1>{0x00}));
    state.keying_written = false;
    state.decoder.worker_transmitting = false;
  }
  // The link closes properly: the guardian is no longer needed.
  if (state.guardian) state.guardian->release();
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
    // A value about to be changed by a waiting command is read once it has been written: read
    // now, the old value would come back. The next poll whose value is settled goes instead.
    for (std::size_t tried = 0; tried < SLOW_POLLS.size(); ++tried) {
      const SlowPoll& next = SLOW_POLLS[state.slow_poll_index];
      state.slow_poll_index = (state.slow_poll_index + 1) % SLOW_POLLS.size();
      const bool unsettled = next.control ? state.intake.control_change_waiting(*next.control)
                                          : state.intake.vfo_change_waiting();
      if (unsettled) continue;
      (void)port.write_all(next.frame.view());
      break;
    }
  }
}

}  // namespace

void run_link_worker(LinkWorkerContext context) {
  WorkerState state;
  state.decoder.sweep_buffer.reserve(512);
  if (context.guardian) {
    auto guardian = PortGuardian::start(context.port, *context.guardian);
    if (guardian) {
      state.guardian.emplace(std::move(guardian).value());
    } else {
      send_event(context, event::GuardianUnavailable{guardian.error()});
    }
  }
  const auto start = Clock::now();
  state.meter_timer = state.tx_state_timer = state.slow_poll_timer = state.last_frame_time = start;

  while (true) {
    if (context.stop_flag->load() || context.signals->stop_requested.load()) {
      // What was queued before the Stop still goes out, so the unkey that a disconnect sends
      // first can never be left behind with the transmitter keyed.
      carry_out_commands(context, state, Intake::Drain);
      unkey_if_keyed(context.port, state);
      return;
    }

    // Time spent carrying out commands is time the worker did not listen: it is not silence
    // from the radio, so the watchdog's reference moves forward by that much.
    const auto intake_start = Clock::now();
    carry_out_commands(context, state, Intake::SharedWithPolls);
    state.last_frame_time += Clock::now() - intake_start;

    const auto now = Clock::now();
    if (now - state.last_frame_time >= WATCHDOG_SILENCE) {
      // The radio may only have stopped answering: if it is still keyed, it hears this.
      unkey_if_keyed(context.port, state);
      send_event(context, event::LinkLost{std::string(CAT_LOST_TEXT)});
      return;
    }

    write_polls(context.port, state, now);

    const ReadOutcome outcome = context.port.read(state.read_chunk);
    if (outcome.kind == ReadOutcome::Kind::Failed) {
      unkey_if_keyed(context.port, state);
      send_event(context,
                 event::LinkLost{std::string(SERIAL_LOST_PREFIX) + outcome.error, outcome.detail});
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
    // The radio keyed by its own microphone is watched as well.
    state.tell_guardian();

    pause_for_radio(context, state, CYCLE_PAUSE);
  }
}

}  // namespace veltrona::comm
