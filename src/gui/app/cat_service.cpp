// The GUI thread's side of the CAT server. A client's set changes the record exactly as the
// matching click does (fields first, `last_user_action` stamped, the command sent while
// connected), so the window shows it in the same frame and the hold-off applies to it.
#include <array>

#include "veltrona/app/cat_service.hpp"
#include "veltrona/app/controller_app.hpp"

namespace veltrona::app {

namespace {

using catserver::CatLevel;
using catserver::CatSwitch;
namespace set = catserver::set;

// Where each control a client names lives in the record, and the command that sets it.
struct LevelField {
  CatLevel level;
  std::uint8_t ControllerApp::*value;           // nothing for the attenuator, a switch on the radio
  comm::RadioCommand (*command)(std::uint8_t);  // nothing for a meter
};

constexpr std::array<LevelField, 16> kLevelFields = {{
    {CatLevel::AfGain, &ControllerApp::af_gain,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetAfGain{v}; }},
    {CatLevel::RfGain, &ControllerApp::rf_gain,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetRfGain{v}; }},
    {CatLevel::Squelch, &ControllerApp::squelch,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetSquelch{v}; }},
    {CatLevel::NoiseReductionLevel, &ControllerApp::noise_reduction_level,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetNoiseReductionLevel{v}; }},
    {CatLevel::NoiseBlankerLevel, &ControllerApp::noise_blanker_level,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetNoiseBlankerLevel{v}; }},
    {CatLevel::MicGain, &ControllerApp::mic_gain,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetMicGain{v}; }},
    {CatLevel::CompLevel, &ControllerApp::comp_level,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetCompLevel{v}; }},
    {CatLevel::MonitorLevel, &ControllerApp::monitor_level,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetMonitorLevel{v}; }},
    {CatLevel::RfPower, &ControllerApp::rf_power,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetRfPower{v}; }},
    {CatLevel::Preamp, &ControllerApp::preamp,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetPreamp{v}; }},
    {CatLevel::Agc, &ControllerApp::agc,
     [](std::uint8_t v) -> comm::RadioCommand { return comm::command::SetAgc{v}; }},
    {CatLevel::SMeter, &ControllerApp::s_meter, nullptr},
    {CatLevel::PowerMeter, &ControllerApp::po_meter, nullptr},
    {CatLevel::SwrMeter, &ControllerApp::swr_meter, nullptr},
    {CatLevel::AlcMeter, &ControllerApp::alc_meter, nullptr},
    {CatLevel::CompMeter, &ControllerApp::comp_meter, nullptr},
}};

struct SwitchField {
  CatSwitch which;
  bool ControllerApp::*on;
  comm::RadioCommand (*command)(bool);
};

constexpr std::array<SwitchField, 3> kSwitchFields = {{
    {CatSwitch::NoiseBlanker, &ControllerApp::noise_blanker,
     [](bool on) -> comm::RadioCommand { return comm::command::SetNoiseBlanker{on}; }},
    {CatSwitch::NoiseReduction, &ControllerApp::noise_reduction,
     [](bool on) -> comm::RadioCommand { return comm::command::SetNoiseReduction{on}; }},
    {CatSwitch::Tuner, &ControllerApp::tuner,
     [](bool on) -> comm::RadioCommand { return comm::command::SetTuner{on}; }},
}};

std::size_t index_of(CatLevel level) {
  return static_cast<std::size_t>(level);
}

void set_ptt(ControllerApp& app, bool on) {
  app.last_user_action = Clock::now();
  app.ptt_active = on;
  app.ptt_keyed_by_space = false;
  app.send_command(comm::command::SetPtt{on});
}

// Unkeys even when `ptt_active` already reads false: that can be the radio's report from just
// before it was keyed, and a transmitter left keyed is the one outcome to avoid.
void release_keying_of(ControllerApp& app, catserver::ClientId client) {
  if (app.cat.keyed_by != client) return;
  app.cat.keyed_by.reset();
  set_ptt(app, false);
}

int apply_set(ControllerApp& app, catserver::ClientId client, const catserver::CatSet& change) {
  const bool on_a = app.active_vfo == 0;
  struct Visitor {
    ControllerApp& app;
    catserver::ClientId client;
    bool on_a;
    void operator()(const set::Frequency& f) const {
      app.set_frequency(static_cast<std::int64_t>(f.hz));
    }
    void operator()(const set::ModeAndData& m) const {
      app.last_user_action = Clock::now();
      app.mode = m.mode;
      (on_a ? app.mode_a : app.mode_b) = m.mode;
      if (m.filter) {
        app.filter = *m.filter;
        (on_a ? app.filter_a : app.filter_b) = *m.filter;
      }
      app.is_data_mode = m.data;
      (on_a ? app.is_data_mode_a : app.is_data_mode_b) = m.data;
      app.send_command(comm::command::SetMode{app.mode, app.filter});
      app.send_command(comm::command::SetDataMode{app.is_data_mode});
    }
    void operator()(const set::Vfo& v) const {
      if (!v.vfo || *v.vfo == app.active_vfo) return;
      app.last_user_action = Clock::now();
      app.active_vfo = *v.vfo;
      app.derive_active_vfo();
      app.send_command(comm::command::SelectVfo{*v.vfo});
    }
    void operator()(const set::Split& s) const {
      app.last_user_action = Clock::now();
      app.split_active = s.on;
      app.send_command(comm::command::SetSplit{s.on});
    }
    void operator()(const set::Ptt& p) const {
      set_ptt(app, p.on);
      if (p.on) {
        app.cat.keyed_by = client;
      } else {
        app.cat.keyed_by.reset();
      }
    }
    void operator()(const set::Level& l) const {
      app.last_user_action = Clock::now();
      if (l.level == CatLevel::Attenuator) {
        app.attenuator = l.value != 0;
        app.send_command(comm::command::SetAttenuator{app.attenuator});
        return;
      }
      for (const LevelField& field : kLevelFields) {
        if (field.level != l.level || field.command == nullptr) continue;
        app.*field.value = l.value;
        app.send_command(field.command(l.value));
      }
    }
    void operator()(const set::Switch& s) const {
      app.last_user_action = Clock::now();
      for (const SwitchField& field : kSwitchFields) {
        if (field.which != s.which) continue;
        app.*field.on = s.on;
        app.send_command(field.command(s.on));
      }
    }
  };
  std::visit(Visitor{app, client, on_a}, change);
  return catserver::kOk;
}

}  // namespace

catserver::CatSnapshot cat_snapshot(const ControllerApp& app) {
  catserver::CatSnapshot s;
  s.frequency_a = app.frequency_a;
  s.frequency_b = app.frequency_b;
  s.active_vfo = app.active_vfo;
  s.mode = app.mode;
  s.filter = app.filter;
  s.data_mode = app.is_data_mode;
  s.split = app.split_active;
  s.ptt = app.ptt_active;
  for (const LevelField& field : kLevelFields)
    s.levels[index_of(field.level)] = app.*field.value;
  s.levels[index_of(CatLevel::Attenuator)] = app.attenuator ? 1 : 0;
  for (const SwitchField& field : kSwitchFields)
    s.switches[static_cast<std::size_t>(field.which)] = app.*field.on;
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
