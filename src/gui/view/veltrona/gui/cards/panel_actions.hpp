// What the front panel's buttons do to the record and send to the radio. Each sets
// `last_user_action` first; the commands go through send_command, so nothing is sent while
// disconnected, but the record still changes.
#pragma once

#include <cstdint>

#include "veltrona/app/controller_app.hpp"

namespace veltrona::gui {

// "Activer" on a VFO row: that VFO becomes the active one, the shown set copied from it.
void activate_vfo(app::ControllerApp& app, std::uint8_t vfo);
// "A / B": the other VFO becomes the active one.
void swap_vfo(app::ControllerApp& app);
// "A = B": the inactive VFO takes the active one's frequency, mode, filter and data flag.
void equalize_vfo(app::ControllerApp& app);
void toggle_split(app::ControllerApp& app);

// The mode and filter buttons send the mode with the filter, then the data flag.
void select_mode(app::ControllerApp& app, Mode mode);
void select_filter(app::ControllerApp& app, std::uint8_t filter);
void toggle_data_mode(app::ControllerApp& app);
void select_preamp(app::ControllerApp& app, std::uint8_t preamp);
void select_agc(app::ControllerApp& app, std::uint8_t agc);

enum class ReceiverToggle { NoiseBlanker, NoiseReduction, Attenuator, Tuner };
void toggle_receiver(app::ControllerApp& app, ReceiverToggle which);

// The keying button: inverts `ptt_active` and sends it. The lock button sends nothing.
void toggle_keying(app::ControllerApp& app);
void toggle_tx_lock(app::ControllerApp& app);

}  // namespace veltrona::gui
