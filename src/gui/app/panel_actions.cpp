// The front panel's actions on the record.
#include "veltrona/app/panel_actions.hpp"

namespace veltrona::app {

namespace {

namespace cmd = comm::command;

void touched(ControllerApp& app) {
  app.last_user_action = Clock::now();
}

Mode& active_mode(ControllerApp& app) {
  return app.active_vfo == 0 ? app.mode_a : app.mode_b;
}
std::uint8_t& active_filter(ControllerApp& app) {
  return app.active_vfo == 0 ? app.filter_a : app.filter_b;
}
bool& active_data_mode(ControllerApp& app) {
  return app.active_vfo == 0 ? app.is_data_mode_a : app.is_data_mode_b;
}

void send_mode_and_data(ControllerApp& app) {
  app.send_command(cmd::SetMode{app.mode, app.filter});
  app.send_command(cmd::SetDataMode{app.is_data_mode});
}

}  // namespace

void activate_vfo(ControllerApp& app, std::uint8_t vfo) {
  touched(app);
  app.active_vfo = vfo == 0 ? 0 : 1;
  app.derive_active_vfo();
  app.send_command(cmd::SelectVfo{app.active_vfo});
}

void swap_vfo(ControllerApp& app) {
  touched(app);
  app.active_vfo = app.active_vfo == 0 ? 1 : 0;
  app.derive_active_vfo();
  app.send_command(cmd::SwapVfo{});
}

void equalize_vfo(ControllerApp& app) {
  touched(app);
  if (app.active_vfo == 0) {
    app.frequency_b = app.frequency_a;
    app.mode_b = app.mode_a;
    app.filter_b = app.filter_a;
    app.is_data_mode_b = app.is_data_mode_a;
  } else {
    app.frequency_a = app.frequency_b;
    app.mode_a = app.mode_b;
    app.filter_a = app.filter_b;
    app.is_data_mode_a = app.is_data_mode_b;
  }
  app.send_command(cmd::EqualizeVfo{});
}

void toggle_split(ControllerApp& app) {
  touched(app);
  app.split_active = !app.split_active;
  app.send_command(cmd::SetSplit{app.split_active});
}

void select_mode(ControllerApp& app, Mode mode) {
  touched(app);
  app.mode = mode;
  active_mode(app) = mode;
  send_mode_and_data(app);
}

void select_filter(ControllerApp& app, std::uint8_t filter) {
  touched(app);
  app.filter = filter;
  active_filter(app) = filter;
  send_mode_and_data(app);
}

void toggle_data_mode(ControllerApp& app) {
  touched(app);
  app.is_data_mode = !app.is_data_mode;
  active_data_mode(app) = app.is_data_mode;
  app.send_command(cmd::SetDataMode{app.is_data_mode});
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

void toggle_keying(ControllerApp& app) {
  (void)key_transmitter(app, !app.ptt_active, KeyingSource::button());
}

void toggle_tx_lock(ControllerApp& app) {
  touched(app);
  app.tx_lock = !app.tx_lock;
}

}  // namespace veltrona::app
