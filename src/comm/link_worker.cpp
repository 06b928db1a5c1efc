// The link worker cycle: stop check, command intake, watchdog, polls, then a wait on the port
// and the intake together until bytes arrive, a command or a stop is queued, the next poll falls
// due or the watchdog's deadline comes; frames.
#include "veltrona/comm/link_worker.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "veltrona/comm/civ_codec.hpp"
#include "veltrona/comm/command_intake.hpp"
#include "veltrona/comm/news_pacer.hpp"
#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/comm/response_decoder.hpp"

namespace veltrona::comm {

namespace {

using Clock = std::chrono::steady_clock;
using Byte = std::uint8_t;

// A constant frame to the radio, as the control table builds them.
using PollFrame = ControlFrame;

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

constexpr std::array<PollFrame, 6> TX_METER_POLLS{
    poll(MeterKind::RfPower),     poll(MeterKind::Swr),     poll(MeterKind::Alc),
    poll(MeterKind::Compression), poll(MeterKind::Voltage), poll(MeterKind::Current)};

using enum ControlId;

// What a slow poll reads: a VFO's frequency or mode, one control, or RIT and delta-TX.
enum class PollTopic : Byte { Vfo, Control, Rit };

struct SlowPoll {
  PollFrame frame;
  PollTopic topic;
  std::optional<ControlId> control = std::nullopt;  // for a control's poll
};
constexpr SlowPoll vfo_poll(Byte command, VfoSlot vfo) {
  return {poll(command, static_cast<Byte>(vfo)), PollTopic::Vfo};
}
constexpr SlowPoll control_poll(ControlId id) {
  return {poll(id), PollTopic::Control, id};
}
// 21 00 the offset, 21 01 RIT, 21 02 delta-TX.
constexpr SlowPoll rit_poll(Byte sub) {
  return {poll(0x21, sub), PollTopic::Rit};
}

// No 07 here: on the radio, 07 alone selects VFO mode (leaving memory mode) and is answered
// FB, never with the active VFO, which the program knows from the operator's own actions.
// Both VFOs are read: 25 for the frequency, 26 for the mode, data flag and filter; 00 the
// selected one, 01 the other.
constexpr std::array<SlowPoll, 25> FIRST_SLOW_POLLS{vfo_poll(0x25, VfoSlot::Selected),
                                                    vfo_poll(0x26, VfoSlot::Selected),
                                                    vfo_poll(0x25, VfoSlot::Unselected),
                                                    vfo_poll(0x26, VfoSlot::Unselected),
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
                                                    rit_poll(0x00),
                                                    rit_poll(0x01),
                                                    rit_poll(0x02)};

// Then every control added to the table since, in the table's order.
constexpr auto SLOW_POLLS = [] {
  std::array<SlowPoll, FIRST_SLOW_POLLS.size() + RADIO_CONTROLS.size() - FIRST_LATE_CONTROL>
      polls{};
  std::size_t next = 0;
  for (const SlowPoll& p : FIRST_SLOW_POLLS)
    polls[next++] = p;
  for (std::size_t i = FIRST_LATE_CONTROL; i < RADIO_CONTROLS.size(); ++i)
    polls[next++] = control_poll(RADIO_CONTROLS[i].id);
  return polls;
}();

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

using SlowPollSet = std::bitset<SLOW_POLLS.size()>;

// What the radio keeps per VFO, mode and filter: the filter's width changes with them.
constexpr bool follows_the_vfo(const SlowPoll& poll) {
  return poll.topic == PollTopic::Vfo || poll.control == FilterWidth;
}

// The slow polls that read one topic (the two VFOs and what follows them, RIT and delta-TX), and
// the one that reads a control.
SlowPollSet topic_polls(PollTopic topic) {
  SlowPollSet set;
  for (std::size_t i = 0; i < SLOW_POLLS.size(); ++i)
    set[i] =
        topic == PollTopic::Vfo ? follows_the_vfo(SLOW_POLLS[i]) : SLOW_POLLS[i].topic == topic;
  return set;
}
SlowPollSet vfo_polls() {
  return topic_polls(PollTopic::Vfo);
}
SlowPollSet control_polls(ControlId id) {
  SlowPollSet set;
  for (std::size_t i = 0; i < SLOW_POLLS.size(); ++i)
    set[i] = SLOW_POLLS[i].control == id;
  return set;
}

// A frame written to the radio whose answer has not come yet. The radio answers each frame in
// turn: a poll with its value (or FA), a command with FB or FA.
struct Awaited {
  Byte command = 0;
  bool operator_command = false;
  std::string_view what;  // for a command: what the operator would call it
  SlowPollSet read_back;  // for a command: what to read again if it is refused
};
// More than this many unanswered frames: answers were lost, the count starts over.
constexpr std::size_t MAX_AWAITED = 64;

// The control's name as the interface shows it, for "La radio a refusé : ...".
std::string_view control_name(ControlId id) {
  switch (id) {
    case Split:
      return "SPLIT";
    case Preamp:
      return "préampli";
    case Attenuator:
      return "atténuateur";
    case Agc:
      return "AGC";
    case Tuner:
      return "coupleur d'antenne";
    case NoiseBlanker:
      return "NB";
    case NoiseReduction:
      return "NR";
    default:
      return control(id).label;
  }
}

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
  // Slow polls still to go at the reading pace: the link's first pass reads the whole radio.
  std::size_t reading_pass_left = SLOW_POLLS.size();
  std::size_t tx_meter_index = 0;
  CommandIntake intake;
  // A keying was written and no unkey since: with the radio's own transmit reports, whether
  // the radio may be transmitting.
  bool keying_written = false;
  // The radio's address, and what it still owes an answer for, oldest first.
  Byte radio_address = TRANSCEIVER_ADDRESS;
  std::deque<Awaited> awaited;
  // Slow polls to write again once `read_back_due` has come: values just changed or refused.
  SlowPollSet read_back;
  Clock::time_point read_back_due{};
  // Set from a power-on until the radio first answers: it boots, and its silence is expected.
  std::optional<Clock::time_point> waking_since;
  // Unkeys the radio should this program end without closing the link; told whether it may be
  // keyed before a keying goes out and once an unkey has.
  std::optional<PortGuardian> guardian;
  bool guardian_told_keyed = false;
  // The window is woken for news at most once per frame it can draw: news delivered since the
  // last wake-up waits for the next one.
  NewsPacer news{METER_POLL_PERIOD};
  // The last reading sent of each meter (only the radio sets them on the interface's side, so
  // the same reading again changes nothing there), and what the interface believes of the
  // transmitter: the last transmit state sent or keying written.
  std::array<std::optional<Byte>, 256> meters_sent{};
  std::optional<bool> transmit_told;
  // The last report of each kind sent (frequency and mode of each VFO apart): the same report
  // again still goes to the interface, which may have moved the field meanwhile, but wakes the
  // window no sooner than the meters do.
  std::array<std::optional<LinkEvent>, std::variant_size_v<LinkEvent> + 2> reports_sent{};

  bool may_be_transmitting() const { return keying_written || decoder.worker_transmitting; }
  void read_again(SlowPollSet polls, Clock::time_point due) {
    if (polls.none()) return;
    read_back |= polls;
    read_back_due = due;
  }
  void restart_reading_pass() {
    reading_pass_left = SLOW_POLLS.size();
    slow_poll_index = 0;
  }
  void tell_guardian() {
    if (!guardian || guardian_told_keyed == may_be_transmitting()) return;
    guardian_told_keyed = may_be_transmitting();
    (void)guardian->note_keyed(guardian_told_keyed);
  }
};

// Every frame to the radio goes out here: addressed to the radio's own address, and noted as
// owing an answer. Write errors are ignored: a lost radio shows up through the watchdog.
void write_frame(SerialPort& port, WorkerState& state, std::span<const Byte> frame,
                 Awaited awaited) {
  if (frame.size() < MIN_FRAME_LENGTH) return;
  // Room for the longest frame a command writes: a CW message of 30 characters is 36 bytes.
  std::array<Byte, 48> addressed{};
  if (state.radio_address != TRANSCEIVER_ADDRESS && frame.size() <= addressed.size()) {
    std::copy(frame.begin(), frame.end(), addressed.begin());
    addressed[2] = state.radio_address;
    frame = std::span<const Byte>(addressed.data(), frame.size());
  }
  (void)port.write_all(frame);
  awaited.command = frame[4];
  if (state.awaited.size() >= MAX_AWAITED) state.awaited.clear();
  state.awaited.push_back(awaited);
}

void write_poll(SerialPort& port, WorkerState& state, const PollFrame& poll) {
  write_frame(port, state, poll.view(), Awaited{});
}

// What a command changes, as the operator knows it, and the polls that read it back.
struct CommandTopic {
  std::string_view what;
  SlowPollSet read_back;
};
CommandTopic topic_of(const RadioCommand& c) {
  return std::visit(
      [](const auto& command) -> CommandTopic {
        using C = std::decay_t<decltype(command)>;
        if constexpr (is_control_command<C>) {
          return {control_name(C::id), control_polls(C::id)};
        } else if constexpr (std::is_same_v<C, command::SetFrequency>) {
          return {"fréquence", vfo_polls()};
        } else if constexpr (std::is_same_v<C, command::SetMode>) {
          return {"mode", vfo_polls()};
        } else if constexpr (std::is_same_v<C, command::SetDataMode>) {
          return {"mode DATA", vfo_polls()};
        } else if constexpr (std::is_same_v<C, command::SelectVfo>) {
          return {"choix du VFO", vfo_polls()};
        } else if constexpr (std::is_same_v<C, command::SwapVfo>) {
          return {"A / B", vfo_polls()};
        } else if constexpr (std::is_same_v<C, command::EqualizeVfo>) {
          return {"A = B", vfo_polls()};
        } else if constexpr (std::is_same_v<C, command::SetPtt>) {
          return {"émission", {}};
        } else if constexpr (std::is_same_v<C, command::SetScope>) {
          return {"scope", {}};
        } else if constexpr (std::is_same_v<C, command::SetScopeSpan>) {
          return {"span du scope", {}};
        } else if constexpr (std::is_same_v<C, command::StartTune>) {
          return {"accord du coupleur", control_polls(Tuner)};
        } else if constexpr (std::is_same_v<C, command::SetPower>) {
          return {"marche / arrêt", {}};
        } else if constexpr (std::is_same_v<C, command::SetRitOffset>) {
          return {"décalage RIT / XIT", topic_polls(PollTopic::Rit)};
        } else if constexpr (std::is_same_v<C, command::SetRit>) {
          return {"RIT", topic_polls(PollTopic::Rit)};
        } else if constexpr (std::is_same_v<C, command::SetXit>) {
          return {"XIT", topic_polls(PollTopic::Rit)};
        } else if constexpr (std::is_same_v<C, command::SendMorse>) {
          return {"message CW (la radio n'envoie qu'en CW)", {}};
        } else if constexpr (std::is_same_v<C, command::StopMorse>) {
          return {"arrêt du message CW", {}};
        } else {
          return {"commande", {}};
        }
      },
      c);
}

class CommandWriter {
 public:
  using Pause = std::function<void(std::chrono::milliseconds)>;
  CommandWriter(SerialPort& port, WorkerState& state, Pause pause)
      : port_(port), state_(state), pause_(std::move(pause)) {}

  // Carries out one command; a refusal of it is told as `topic`.
  void carry_out(const RadioCommand& command) {
    const CommandTopic topic = topic_of(command);
    awaited_ = Awaited{0, true, topic.what, topic.read_back};
    std::visit(*this, command);
  }

  void write(std::span<const Byte> bytes) { write_frame(port_, state_, bytes, awaited_); }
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
  // The radio's width is its selected filter's in the new mode: it is read again soon.
  void operator()(const command::SetMode& c) {
    const std::array<Byte, 1> data{c.filter};
    frame(0x06, static_cast<Byte>(c.mode), data);
    state_.read_again(control_polls(FilterWidth), Clock::now() + READ_BACK_DELAY);
  }
  void operator()(const command::SetDataMode& c) {
    const std::array<Byte, 2> data{on_off(c.on), c.on ? c.filter : Byte{0x00}};
    frame(0x1A, 0x06, data);
  }
  void operator()(const command::SetPtt& c) {
    // The guardian hears of a keying before the radio does, and of an unkey after it.
    if (c.on) {
      state_.keying_written = true;
      state_.tell_guardian();
    }
    one(0x1C, 0x00, on_off(c.on));
    state_.transmit_told = c.on;
    state_.decoder.worker_transmitting = c.on;
    state_.keying_written = c.on;
    state_.tell_guardian();
  }
  template <ControlId Id>
  void operator()(const command::SetControl<Id>& c) {
    write(control_set_frame(control(Id), c.value).view());
  }
  // After a VFO key the radio's two VFOs are read again, so that the display follows what the
  // radio did even where the program guessed wrong.
  void operator()(const command::SelectVfo& c) {
    frame(0x07, on_off(c.vfo != 0));
    state_.read_again(vfo_polls(), Clock::now() + READ_BACK_DELAY);
  }
  void operator()(const command::SwapVfo&) {
    frame(0x07, 0xB0);
    state_.read_again(vfo_polls(), Clock::now() + READ_BACK_DELAY);
  }
  void operator()(const command::EqualizeVfo&) {
    frame(0x07, 0xA0);
    state_.read_again(vfo_polls(), Clock::now() + READ_BACK_DELAY);
  }
  // On: the scope itself (its output needs it), then its waveform output over CI-V. Off: the
  // output only, for 27 10 00 would switch the scope off on the radio's own screen too.
  void operator()(const command::SetScope& c) {
    if (c.on) {
      one(0x27, 0x10, 0x01);
      pause_(COMMAND_PAUSE);
    }
    one(0x27, 0x11, on_off(c.on));
  }
  void operator()(const command::SetScopeSpan& c) {
    const auto digits = encode_frequency(c.half_span_hz);
    std::array<Byte, 6> data{0x00};
    std::copy(digits.begin(), digits.end(), data.begin() + 1);
    frame(0x27, 0x15, data);
  }
  void operator()(const command::SetPower& c) {
    if (!c.on) {
      frame(0x18, 0x00);
      return;
    }
    // The wake-up preamble lets a sleeping radio's receiver lock on before the frame.
    std::array<Byte, 157> wake_up{};
    wake_up.fill(PREAMBLE);
    CivFrame power_on = build_frame(0x18, 0x01);
    power_on[2] = state_.radio_address;
    std::copy(power_on.begin(), power_on.end(), wake_up.end() - power_on.size());
    (void)port_.write_all(wake_up);
    // It boots before it answers anything, then is read afresh.
    state_.awaited.clear();
    state_.waking_since = Clock::now();
    state_.restart_reading_pass();
  }
  void operator()(const command::Stop&) {}
  void operator()(const command::SetOtherVfoFrequency& c) {
    if (!kFrequencyRange.holds(c.hz)) return;
    write(encode_vfo_frequency(VfoSlot::Unselected, c.hz));
  }
  void operator()(const command::SetOtherVfoMode& c) {
    write(encode_vfo_mode(VfoSlot::Unselected, c.mode, c.data, c.filter));
  }
  void operator()(const command::SetRitOffset& c) { frame(0x21, 0x00, encode_rit_offset(c.hz)); }
  void operator()(const command::SetRit& c) { one(0x21, 0x01, on_off(c.on)); }
  void operator()(const command::SetXit& c) { one(0x21, 0x02, on_off(c.on)); }
  // The tuner is asked soon whether it is matching, and again while it is (see the frames).
  void operator()(const command::StartTune&) {
    one(0x1C, 0x01, 0x02);
    state_.read_again(control_polls(Tuner), Clock::now() + TUNING_WATCH_PERIOD);
  }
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
  Awaited awaited_;
};

void send_event(const LinkWorkerContext& context, LinkEvent event) {
  if (context.events.send(std::move(event))) context.repaint.request_repaint();
}

// News that tells the interface nothing it does not show already: the same meter reading, the
// transmit state it believes.
bool repeats_what_is_shown(WorkerState& state, const LinkEvent& event) {
  if (const auto* meter = std::get_if<event::Meter>(&event)) {
    std::optional<Byte>& sent = state.meters_sent[meter->meter.sub_command()];
    if (sent == meter->reading) return true;
    sent = meter->reading;
    return false;
  }
  if (const auto* transmitting = std::get_if<event::Transmitting>(&event)) {
    if (state.transmit_told == transmitting->on) return true;
    state.transmit_told = transmitting->on;
  }
  return false;
}

// Where the last report of the kind of `event` is kept, if it is a report of the radio's state
// (a frequency, a mode, a control, the VFO in use, RIT and XIT) that a slow poll reads again and
// again.
std::optional<std::size_t> report_slot(const LinkEvent& event) {
  constexpr std::size_t kUnselectedFrequency = std::variant_size_v<LinkEvent>;
  constexpr std::size_t kUnselectedMode = kUnselectedFrequency + 1;
  if (const auto* frequency = std::get_if<event::Frequency>(&event))
    return frequency->vfo == VfoSlot::Selected ? event.index() : kUnselectedFrequency;
  if (const auto* mode = std::get_if<event::Mode>(&event))
    return mode->vfo == VfoSlot::Selected ? event.index() : kUnselectedMode;
  const bool one_off = std::holds_alternative<event::Meter>(event) ||
                       std::holds_alternative<event::Transmitting>(event) ||
                       std::holds_alternative<event::Scope>(event) ||
                       std::holds_alternative<event::LinkLost>(event) ||
                       std::holds_alternative<event::GuardianUnavailable>(event) ||
                       std::holds_alternative<event::Refused>(event) ||
                       std::holds_alternative<event::Awake>(event) ||
                       std::holds_alternative<event::TunerTuning>(event);
  if (one_off) return std::nullopt;
  return event.index();
}

NewsPacer::News kind_of_news(WorkerState& state, const LinkEvent& event) {
  if (std::holds_alternative<event::Meter>(event)) return NewsPacer::News::MeterReading;
  if (std::holds_alternative<event::Scope>(event)) return NewsPacer::News::Sweep;
  if (const auto slot = report_slot(event)) {
    std::optional<LinkEvent>& sent = state.reports_sent[*slot];
    if (sent == event) return NewsPacer::News::Repeat;
    sent = event;
  }
  return NewsPacer::News::Other;
}

// The radio's running news: sent at once, the window woken with the next wake-up.
void send_news(const LinkWorkerContext& context, WorkerState& state, LinkEvent event) {
  if (repeats_what_is_shown(state, event)) return;
  const NewsPacer::News news = kind_of_news(state, event);
  if (context.events.send(std::move(event))) state.news.delivered(news, Clock::now());
}

// Wakes the window for the news waiting, unless it was woken too short a while ago.
void wake_window_for_news(const LinkWorkerContext& context, WorkerState& state,
                          Clock::time_point now) {
  if (state.news.wake_now(now)) context.repaint.request_repaint();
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

// The transmit state is read with a meter reading: falling due shortly before the next meter
// poll, it waits for it, so both go out in one wake-up of the worker rather than two. Its period
// is then 80 ms again (the two were started together), 10 ms longer at most on the way.
constexpr std::chrono::milliseconds TX_STATE_WAITS_FOR_METER{10};

Clock::time_point tx_state_poll_due(const WorkerState& state) {
  const auto own = state.tx_state_timer + TX_STATE_POLL_PERIOD;
  const auto meter = state.meter_timer + METER_POLL_PERIOD;
  return own <= meter && meter - own <= TX_STATE_WAITS_FOR_METER ? meter : own;
}

// When the worker must look again without being woken: the next poll falling due, the
// watchdog's deadline, the window's next wake-up for news waiting; now while commands wait.
Clock::time_point next_deadline(const WorkerState& state, Clock::time_point now) {
  // A booting radio hears nothing but an unkey: the commands asked meanwhile wait for it.
  if (!state.intake.empty() && (!state.waking_since || state.intake.unkey_waiting())) return now;
  Clock::time_point next =
      std::min(state.meter_timer + METER_POLL_PERIOD, tx_state_poll_due(state));
  if (!state.decoder.worker_transmitting && !state.waking_since) {
    const auto slow_period = state.reading_pass_left > 0 ? READING_PASS_PERIOD : SLOW_POLL_PERIOD;
    next = std::min(next, state.slow_poll_timer + slow_period);
  }
  next = std::min(next, state.waking_since ? *state.waking_since + WAKE_PATIENCE
                                           : state.last_frame_time + WATCHDOG_SILENCE);
  return state.news.latest_look(next);
}

bool poll_due(const WorkerState& state, Clock::time_point now) {
  return now - state.meter_timer >= METER_POLL_PERIOD || now >= tx_state_poll_due(state);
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
  while (true) {
    // A booting radio hears nothing: what was asked after the power-on waits for it to answer
    // (an unkey still goes at once, and an ending link writes its queue anyway).
    if (intake == Intake::SharedWithPolls && state.waking_since && !state.intake.unkey_waiting())
      return;
    auto next = state.intake.take();
    if (!next) return;
    if (std::holds_alternative<command::Stop>(*next)) return;
    if (intake == Intake::Drain && is_keying(*next)) continue;
    if (!is_unkey(*next) && context.signals->past_drain_deadline(Clock::now())) continue;
    writer.carry_out(*next);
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
    write_frame(port, state, build_frame(0x1C, 0x00, std::array<Byte, 1>{0x00}), Awaited{});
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
  // Before the meter's timer moves: the transmit state may be waiting for this meter poll.
  const bool tx_state_due = now >= tx_state_poll_due(state);
  auto write_tx_state = [&] {
    if (!tx_state_due) return;
    state.tx_state_timer = now;
    write_poll(port, state, TX_STATE_POLL);
  };
  if (state.decoder.worker_transmitting) {
    if (due(state.meter_timer, METER_POLL_PERIOD)) {
      write_poll(port, state, TX_METER_POLLS[state.tx_meter_index]);
      state.tx_meter_index = (state.tx_meter_index + 1) % TX_METER_POLLS.size();
    }
    write_tx_state();
    return;
  }
  if (due(state.meter_timer, METER_POLL_PERIOD)) write_poll(port, state, S_METER_POLL);
  write_tx_state();
  // A booting radio is read once it answers.
  if (state.waking_since) return;
  const auto slow_period = state.reading_pass_left > 0 ? READING_PASS_PERIOD : SLOW_POLL_PERIOD;
  if (!due(state.slow_poll_timer, slow_period)) return;
  // A value about to be changed by a waiting command is read once it has been written: read
  // now, the old value would come back.
  const auto unsettled = [&state](const SlowPoll& poll) {
    switch (poll.topic) {
      case PollTopic::Control:
        return state.intake.control_change_waiting(*poll.control) ||
               (follows_the_vfo(poll) && state.intake.vfo_change_waiting());
      case PollTopic::Rit:
        return state.intake.rit_change_waiting();
      case PollTopic::Vfo:
        break;
    }
    return state.intake.vfo_change_waiting();
  };
  // A read-back that has fallen due goes before the round.
  if (state.read_back.any() && now >= state.read_back_due) {
    for (std::size_t i = 0; i < SLOW_POLLS.size(); ++i) {
      if (!state.read_back[i] || unsettled(SLOW_POLLS[i])) continue;
      state.read_back[i] = false;
      write_poll(port, state, SLOW_POLLS[i].frame);
      return;
    }
  }
  if (state.reading_pass_left > 0) --state.reading_pass_left;
  // The next poll whose value is settled goes instead.
  for (std::size_t tried = 0; tried < SLOW_POLLS.size(); ++tried) {
    const SlowPoll& next = SLOW_POLLS[state.slow_poll_index];
    state.slow_poll_index = (state.slow_poll_index + 1) % SLOW_POLLS.size();
    if (unsettled(next)) continue;
    write_poll(port, state, next.frame);
    break;
  }
}

// What an answer from the radio settles: the oldest frame owing one. A refusal of an operator's
// command is told, and the value it would have changed is read again.
void take_answer(const LinkWorkerContext& context, WorkerState& state,
                 std::span<const Byte> frame) {
  // Unasked reports (to everyone) and the scope's stream answer nothing.
  if (frame[2] != CONTROLLER_ADDRESS || (frame[4] == 0x27 && frame[5] == 0x00)) return;
  const Byte command = frame[4];
  const bool acknowledgement = command == 0xFB || command == 0xFA;
  // A value answers the oldest frame with that command; frames before it lost their answer.
  while (!state.awaited.empty()) {
    const Awaited oldest = state.awaited.front();
    state.awaited.pop_front();
    if (!acknowledgement && oldest.command != command) continue;
    if (command == 0xFA && oldest.operator_command) {
      send_event(context, event::Refused{std::string(oldest.what)});
      state.read_again(oldest.read_back, Clock::now() + READ_BACK_DELAY);
    }
    return;
  }
}

}  // namespace

void run_link_worker(LinkWorkerContext context) {
  WorkerState state;
  state.radio_address = context.radio_address;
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
  // Shared with the channel, which may outlive this thread while senders remain.
  const auto wake = std::make_shared<PortWake>();
  context.commands.notify_on_change([wake] { wake->wake(); });
  // Whatever ends the worker, the window hears of the news still waiting.
  auto end_news = [&] {
    if (state.news.waiting()) context.repaint.request_repaint();
  };

  while (true) {
    // Cleared before the intake is looked at: a command queued from here on ends the wait below.
    wake->clear();
    if (context.stop_flag->load() || context.signals->stop_requested.load()) {
      end_news();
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
    if (state.waking_since) {
      if (now - *state.waking_since >= WAKE_PATIENCE) {
        end_news();
        send_event(context, event::LinkLost{std::string(WAKE_FAILED_TEXT)});
        return;
      }
    } else if (now - state.last_frame_time >= WATCHDOG_SILENCE) {
      end_news();
      // The radio may only have stopped answering: if it is still keyed, it hears this.
      context.signals->may_have_left_keyed = state.may_be_transmitting();
      unkey_if_keyed(context.port, state);
      send_event(context, event::LinkLost{std::string(CAT_LOST_TEXT)});
      return;
    }

    write_polls(context.port, state, now);

    const ReadOutcome outcome =
        context.port.read_until(state.read_chunk, next_deadline(state, now), *wake);
    if (outcome.kind == ReadOutcome::Kind::Failed) {
      end_news();
      // The port is gone: this unkey may never reach the radio.
      context.signals->may_have_left_keyed = state.may_be_transmitting();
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

    split_frames(
        state.receive_buffer,
        [&](std::span<const Byte> frame) {
          state.last_frame_time = Clock::now();
          if (state.waking_since) {
            // Booted: now it is read, and what waited for it goes out.
            state.waking_since.reset();
            state.awaited.clear();
            state.restart_reading_pass();
            send_event(context, event::Awake{});
          }
          take_answer(context, state, frame);
          if (auto event = decode_frame(frame, state.decoder)) {
            if (std::holds_alternative<event::TunerTuning>(*event))
              state.read_again(control_polls(Tuner), Clock::now() + TUNING_WATCH_PERIOD);
            send_news(context, state, std::move(*event));
          }
        },
        state.radio_address);
    // The radio keyed by its own microphone is watched as well.
    state.tell_guardian();
    wake_window_for_news(context, state, Clock::now());
  }
}

}  // namespace veltrona::comm
