// The GUI thread's side of the CAT server. A client's set changes the record exactly as the
// matching click does (fields first, `last_user_action` stamped, the command sent while
// connected), so the window shows it in the same frame and the hold-off applies to it.
#include <algorithm>
#include <array>

#include "veltrona/app/cat_service.hpp"
#include "veltrona/app/controller_app.hpp"
#include "veltrona/app/cw_keyer.hpp"
#include "veltrona/app/panel_actions.hpp"
#include "veltrona/app/rit.hpp"
#include "veltrona/comm/cw_message.hpp"
#include "veltrona/comm/link_messages.hpp"
#include "veltrona/comm/radio_controls.hpp"

namespace veltrona::app {

namespace {

using catserver::CatLevel;
using catserver::CatSwitch;
namespace set = catserver::set;

using comm::ControlId;

// Which of the radio's controls each level a client names is; its field, its command and its
// values come from the control table.
struct LevelControl {
  CatLevel level;
  ControlId control;
};

constexpr std::array<LevelControl, 17> kLevelControls = {{
    {CatLevel::AfGain, ControlId::AfGain},
    {CatLevel::RfGain, ControlId::RfGain},
    {CatLevel::Squelch, ControlId::Squelch},
    {CatLevel::NoiseReductionLevel, ControlId::NoiseReductionLevel},
    {CatLevel::NoiseBlankerLevel, ControlId::NoiseBlankerLevel},
    {CatLevel::MicGain, ControlId::MicGain},
    {CatLevel::CompLevel, ControlId::CompLevel},
    {CatLevel::MonitorLevel, ControlId::MonitorLevel},
    {CatLevel::RfPower, ControlId::RfPower},
    {CatLevel::Preamp, ControlId::Preamp},
    {CatLevel::Attenuator, ControlId::Attenuator},
    {CatLevel::Agc, ControlId::Agc},
    {CatLevel::PbtInner, ControlId::PbtInner},
    {CatLevel::PbtOuter, ControlId::PbtOuter},
    {CatLevel::NotchPosition, ControlId::NotchPosition},
    {CatLevel::KeyerSpeed, ControlId::KeyerSpeed},
    {CatLevel::CwPitch, ControlId::CwPitch},
}};

// Which of the radio's meters each meter a client names is; clients read, never set, them.
struct MeterLevel {
  CatLevel level;
  comm::MeterKind meter;
};

constexpr std::array<MeterLevel, 5> kMeterLevels = {{
    {CatLevel::SMeter, comm::MeterKind::SMeter},
    {CatLevel::PowerMeter, comm::MeterKind::RfPower},
    {CatLevel::SwrMeter, comm::MeterKind::Swr},
    {CatLevel::AlcMeter, comm::MeterKind::Alc},
    {CatLevel::CompMeter, comm::MeterKind::Compression},
}};

struct SwitchControl {
  CatSwitch which;
  ControlId control;
};

constexpr std::array<SwitchControl, 5> kSwitchControls = {{
    {CatSwitch::NoiseBlanker, ControlId::NoiseBlanker},
    {CatSwitch::NoiseReduction, ControlId::NoiseReduction},
    {CatSwitch::Tuner, ControlId::Tuner},
    {CatSwitch::AutoNotch, ControlId::AutoNotch},
    {CatSwitch::ManualNotch, ControlId::ManualNotch},
}};

static_assert(kLevelControls.size() + kMeterLevels.size() == catserver::kLevelCount,
              "every level a client names is a control or a meter");
// The break-in setting each of the client's two break-in switches stands for.
struct BreakInSwitch {
  CatSwitch which;
  std::uint8_t setting;  // the break_in control's value while the switch is on
};
constexpr std::array<BreakInSwitch, 2> kBreakInSwitches = {{
    {CatSwitch::SemiBreakIn, 1},
    {CatSwitch::FullBreakIn, 2},
}};

// RIT and XIT are the two switches that are not controls of the table.
static_assert(kSwitchControls.size() + kBreakInSwitches.size() + 2 == catserver::kSwitchCount);
static_assert(std::ranges::all_of(kMeterLevels,
                                  [](const MeterLevel& e) { return meter_reading(e.meter); }),
              "every meter a client names has its reading in the record");

// Sets a control as the matching click does: the field first, then the command.
void set_control(ControllerApp& app, ControlId id, std::uint8_t value) {
  comm::set_control_value(app, comm::control(id), value);
  app.send_command(comm::control_command(id, value));
}

std::size_t index_of(CatLevel level) {
  return static_cast<std::size_t>(level);
}

// Unkeys even when `ptt_active` already reads false: that can be the radio's report from just
// before it was keyed, and a transmitter left keyed is the one outcome to avoid.
void release_keying_of(ControllerApp& app, catserver::ClientId client) {
  if (app.cat.keyed_by != client) return;
  app.cat.keyed_by.reset();
  (void)key_transmitter(app, false, KeyingSource::cat_client(client));
}

// Whether every value the set carries lies in what the radio takes; the protocol has checked
// the client's scale, this checks the radio's ranges.
bool within_radio_ranges(const catserver::CatSet& change) {
  if (const auto* f = std::get_if<set::Frequency>(&change)) return kFrequencyRange.holds(f->hz);
  if (const auto* m = std::get_if<set::ModeAndData>(&change))
    return !m->filter || kFilterRange.holds(*m->filter);
  if (const auto* v = std::get_if<set::Vfo>(&change)) return !v->vfo || kVfoRange.holds(*v->vfo);
  if (const auto* f = std::get_if<set::SplitFrequency>(&change))
    return kFrequencyRange.holds(f->hz);
  if (const auto* m = std::get_if<set::SplitMode>(&change))
    return !m->filter || kFilterRange.holds(*m->filter);
  if (const auto* m = std::get_if<set::Morse>(&change))
    return comm::cw_message_frames(m->text).ok();
  if (const auto* l = std::get_if<set::Level>(&change)) {
    for (const LevelControl& entry : kLevelControls)
      if (entry.level == l->level)
        return comm::control_range(comm::control(entry.control)).holds(l->value);
    return false;  // a meter: read only
  }
  return true;
}

int apply_set(ControllerApp& app, catserver::ClientId client, const catserver::CatSet& change) {
  if (!within_radio_ranges(change)) return catserver::kInvalidArgument;
  // Without a radio a set cannot happen: it is refused, not kept for the next connection.
  if (!app.connected()) return catserver::kTimedOut;
  // The radio's keyer sends only in CW; in any other mode the radio refuses the message.
  if (std::holds_alternative<set::Morse>(change) && app.vfo().mode != Mode::Cw)
    return catserver::kRejected;
  struct Visitor {
    ControllerApp& app;
    catserver::ClientId client;
    void operator()(const set::Frequency& f) const {
      app.set_frequency(static_cast<std::int64_t>(f.hz));
    }
    void operator()(const set::ModeAndData& m) const {
      app.last_user_action = Clock::now();
      VfoState& vfo = app.vfo();
      vfo.mode = m.mode;
      if (m.filter) vfo.filter = *m.filter;
      vfo.data_mode = m.data && takes_data_mode(m.mode);
      app.send_vfo_mode();
    }
    void operator()(const set::Vfo& v) const {
      if (!v.vfo || *v.vfo == app.active_vfo) return;
      app.last_user_action = Clock::now();
      app.active_vfo = *v.vfo;
      app.send_command(comm::command::SelectVfo{*v.vfo});
    }
    void operator()(const set::Split& s) const {
      app.last_user_action = Clock::now();
      app.split_active = s.on;
      app.send_command(comm::command::SetSplit{s.on});
    }
    void operator()(const set::Ptt& p) const {
      (void)key_transmitter(app, p.on, KeyingSource::cat_client(client));
      if (p.on) {
        app.cat.keyed_by = client;
      } else {
        app.cat.keyed_by.reset();
      }
    }
    void operator()(const set::Level& l) const {
      app.last_user_action = Clock::now();
      for (const LevelControl& entry : kLevelControls)
        if (entry.level == l.level) set_control(app, entry.control, l.value);
    }
    void operator()(const set::Switch& s) const {
      app.last_user_action = Clock::now();
      if (s.which == CatSwitch::Rit) return set_rit(app, s.on);
      if (s.which == CatSwitch::Xit) return set_xit(app, s.on);
      for (const SwitchControl& entry : kSwitchControls)
        if (entry.which == s.which) set_control(app, entry.control, s.on ? 1 : 0);
      // Switching one break-in off leaves the other alone.
      for (const BreakInSwitch& entry : kBreakInSwitches) {
        if (entry.which != s.which) continue;
        if (s.on) {
          set_control(app, ControlId::BreakIn, entry.setting);
        } else if (app.break_in == entry.setting) {
          set_control(app, ControlId::BreakIn, 0);
        }
      }
    }
    // The other VFO is set where it is, without selecting it.
    void operator()(const set::SplitFrequency& f) const {
      app.last_user_action = Clock::now();
      app.other_vfo().frequency = f.hz;
      app.send_command(comm::command::SetOtherVfoFrequency{f.hz});
    }
    void operator()(const set::SplitMode& m) const {
      app.last_user_action = Clock::now();
      VfoState& other = app.other_vfo();
      other.mode = m.mode;
      other.data_mode = m.data && takes_data_mode(m.mode);
      if (m.filter) other.filter = *m.filter;
      app.send_command(comm::command::SetOtherVfoMode{other.mode, other.data_mode, other.filter});
    }
    void operator()(const set::Offset& o) const { set_rit_offset(app, o.hz); }
    void operator()(const set::TuningStep& t) const { app.vfo_step = t.hz; }
    void operator()(const set::TuneStart&) const { start_tune(app); }
    // Checked and cut as the CW window's messages are.
    void operator()(const set::Morse& m) const { (void)send_cw_message(app, m.text); }
  };
  std::visit(Visitor{app, client}, change);
  return catserver::kOk;
}

}  // namespace

catserver::CatSnapshot cat_snapshot(const ControllerApp& app) {
  catserver::CatSnapshot s;
  s.frequency_a = app.vfos[0].frequency;
  s.frequency_b = app.vfos[1].frequency;
  s.active_vfo = app.active_vfo;
  s.mode = app.vfo().mode;
  s.filter = app.vfo().filter;
  s.data_mode = app.vfo().data_mode;
  s.other_mode = app.other_vfo().mode;
  s.other_filter = app.other_vfo().filter;
  s.other_data_mode = app.other_vfo().data_mode;
  s.rit_offset = app.rit.offset_hz;
  s.tuning_step = app.vfo_step;
  s.switches[static_cast<std::size_t>(CatSwitch::Rit)] = app.rit.rit_on;
  s.switches[static_cast<std::size_t>(CatSwitch::Xit)] = app.rit.xit_on;
  s.split = app.split_active;
  s.ptt = app.ptt_active;
  s.linked = app.connected();
  for (const LevelControl& entry : kLevelControls)
    s.levels[index_of(entry.level)] = comm::control_value(app, comm::control(entry.control));
  for (const MeterLevel& entry : kMeterLevels)
    s.levels[index_of(entry.level)] = app.*meter_reading(entry.meter);
  for (const SwitchControl& entry : kSwitchControls)
    s.switches[static_cast<std::size_t>(entry.which)] =
        comm::control_value(app, comm::control(entry.control)) != 0;
  for (const BreakInSwitch& entry : kBreakInSwitches)
    s.switches[static_cast<std::size_t>(entry.which)] = app.break_in == entry.setting;
  return s;
}

void publish_cat_state(ControllerApp& app) {
  if (!app.cat.server) return;
  catserver::CatSnapshot state = cat_snapshot(app);
  if (app.cat.published == state) return;
  app.cat.server->publish(state);
  app.cat.published = state;
}

bool serve_cat_clients(ControllerApp& app) {
  if (!app.cat.server) return false;
  std::vector<std::pair<std::uint64_t, int>> answers;
  bool news = false;
  while (auto message = app.cat.server->messages().try_receive()) {
    news = true;
    if (const auto* request = std::get_if<catserver::CatRequest>(&*message)) {
      // Its client was already told it timed out: applied now, it would happen after a "no".
      if (!app.cat.server->claim(request->ticket)) continue;
      answers.emplace_back(request->ticket, apply_set(app, request->client, request->change));
    } else if (const auto* gone = std::get_if<catserver::CatClientGone>(&*message)) {
      release_keying_of(app, gone->client);
    } else if (const auto* silent = std::get_if<catserver::CatClientSilent>(&*message)) {
      release_keying_of(app, silent->client);
    }
  }
  if (!news) return false;
  // Reads that follow a set must see it: the state goes out before the answers.
  publish_cat_state(app);
  for (const auto& [ticket, code] : answers)
    app.cat.server->answer(ticket, code);
  return true;
}

void stop_cat_server(ControllerApp& app) {
  if (app.cat.keyed_by) release_keying_of(app, *app.cat.keyed_by);
  app.cat.server.reset();
  app.cat.published.reset();
}

void apply_cat_choice(ControllerApp& app) {
  const CatServerChoice& choice = app.cat.choice;
  if (!choice.enabled) {
    stop_cat_server(app);
    app.cat.error.clear();
    return;
  }
  if (app.cat.server && app.cat.server->address() == choice.address &&
      app.cat.server->port() == choice.port)
    return;
  stop_cat_server(app);
  catserver::CatServerConfig config;
  config.address = choice.address;
  config.port = choice.port;
  config.silence_limit = choice.keying_silence_limit;
  auto started = catserver::CatServer::start(config, app.environment.repaint);
  if (!started) {
    app.cat.error = started.error();
    return;
  }
  app.cat.error.clear();
  app.cat.server = std::move(*started);
  publish_cat_state(app);
}

void change_cat_choice(ControllerApp& app, const CatServerChoice& choice) {
  app.cat.choice = choice;
  apply_cat_choice(app);
  const Status stored = store_cat_choice(app.environment.cat_server_file(), choice);
  if (!stored && app.cat.error.empty()) app.cat.error = "choix non enregistré : " + stored.error();
}

}  // namespace veltrona::app
