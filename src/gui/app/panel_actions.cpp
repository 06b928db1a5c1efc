// The front panel's actions on the record.
#include "veltrona/app/panel_actions.hpp"

#include <algorithm>
#include <utility>

#include "veltrona/filter_width.hpp"

namespace veltrona::app {

namespace {

namespace cmd = comm::command;

void touched(ControllerApp& app) {
  app.last_user_action = Clock::now();
}

}  // namespace

void activate_vfo(ControllerApp& app, std::uint8_t vfo) {
  touched(app);
  app.active_vfo = vfo == 0 ? 0 : 1;
  app.send_command(cmd::SelectVfo{app.active_vfo});
}

void swap_vfo(ControllerApp& app) {
  touched(app);
  // The radio exchanges the two VFOs' contents and keeps the same one selected.
  std::swap(app.vfos[0], app.vfos[1]);
  app.send_command(cmd::SwapVfo{});
}

void equalize_vfo(ControllerApp& app) {
  touched(app);
  // The radio copies the selected VFO into the other one.
  app.other_vfo() = app.vfo();
  app.send_command(cmd::EqualizeVfo{});
}

void toggle_split(ControllerApp& app) {
  touched(app);
  app.split_active = !app.split_active;
  app.send_command(cmd::SetSplit{app.split_active});
}

void select_mode(ControllerApp& app, Mode mode) {
  touched(app);
  app.vfo().mode = mode;
  // The radio has no data mode in CW or RTTY: it would refuse the flag.
  if (!takes_data_mode(mode)) app.vfo().data_mode = false;
  app.send_vfo_mode();
}

void select_filter(ControllerApp& app, std::uint8_t filter) {
  touched(app);
  app.vfo().filter = filter;
  app.send_vfo_mode();
}

void toggle_data_mode(ControllerApp& app) {
  touched(app);
  VfoState& vfo = app.vfo();
  vfo.data_mode = !vfo.data_mode;
  app.send_command(cmd::SetDataMode{vfo.data_mode, vfo.filter});
}

void select_preamp(ControllerApp& app, std::uint8_t preamp) {
  touched(app);
  app.preamp = preamp;
  app.send_command(cmd::SetPreamp{preamp});
}

void select_agc(ControllerApp& app, std::uint8_t agc) {
  touched(app);
  app.agc = agc;
  app.send_command(cmd::SetAgc{agc});
}

void toggle_receiver(ControllerApp& app, ReceiverToggle which) {
  touched(app);
  switch (which) {
    case ReceiverToggle::NoiseBlanker:
      app.noise_blanker = !app.noise_blanker;
      app.send_command(cmd::SetNoiseBlanker{app.noise_blanker});
      return;
    case ReceiverToggle::NoiseReduction:
      app.noise_reduction = !app.noise_reduction;
      app.send_command(cmd::SetNoiseReduction{app.noise_reduction});
      return;
    case ReceiverToggle::Attenuator:
      app.attenuator = !app.attenuator;
      app.send_command(cmd::SetAttenuator{app.attenuator});
      return;
    case ReceiverToggle::Tuner:
      app.tuner = !app.tuner;
      app.send_command(cmd::SetTuner{app.tuner});
      return;
  }
}

void change_control(ControllerApp& app, comm::ControlId id, std::uint8_t value) {
  touched(app);
  comm::set_control_value(app, comm::control(id), value);
  app.send_command(comm::control_command(id, value));
}

void step_filter_width(ControllerApp& app, int direction) {
  // Offline the radio's width is unknown, and a step from a guess would be kept by nothing.
  const auto highest = highest_filter_width(app.vfo().mode);
  if (!highest || !app.connected()) return;
  const int next = std::clamp(int{app.filter_width} + (direction < 0 ? -1 : 1), 0, int{*highest});
  if (next == app.filter_width) return;  // already at the mode's narrowest or widest
  change_control(app, comm::ControlId::FilterWidth, static_cast<std::uint8_t>(next));
}

void start_tune(ControllerApp& app) {
  if (!app.connected()) return;
  touched(app);
  app.tuning = true;
  app.send_command(cmd::StartTune{});
}

void toggle_keying(ControllerApp& app) {
  (void)key_transmitter(app, !app.ptt_active, KeyingSource::button());
}

void toggle_tx_lock(ControllerApp& app) {
  touched(app);
  app.tx_lock = !app.tx_lock;
}

}  // namespace veltrona::app
