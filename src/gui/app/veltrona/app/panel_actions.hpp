// What the front panel's buttons do to the record and send to the radio. Each sets
// `last_user_action` first; the commands go through send_command, so nothing is sent while
// disconnected, but the record still changes.
#pragma once

#include <cstdint>

#include "veltrona/app/controller_app.hpp"

namespace veltrona::app {

// "Activer" on a VFO row: the radio selects that VFO.
void activate_vfo(ControllerApp& app, std::uint8_t vfo);
// "A / B", as the radio's own key: the contents of A and B are exchanged, the selected VFO stays.
void swap_vfo(ControllerApp& app);
// "A = B", as the radio's own key: the selected VFO is copied into the other one.
void equalize_vfo(ControllerApp& app);
void toggle_split(ControllerApp& app);

// The mode and filter buttons send the mode with the filter, then the data flag with the same
// filter; the data button sends the flag with the selected VFO's filter.
void select_mode(ControllerApp& app, Mode mode);
void select_filter(ControllerApp& app, std::uint8_t filter);
void toggle_data_mode(ControllerApp& app);
void select_preamp(ControllerApp& app, std::uint8_t preamp);
void select_agc(ControllerApp& app, std::uint8_t agc);

enum class ReceiverToggle { NoiseBlanker, NoiseReduction, Attenuator, Tuner };
void toggle_receiver(ControllerApp& app, ReceiverToggle which);

// The keying button: keys or unkeys through key_transmitter (offline it does nothing). The lock
// button sends nothing.
void toggle_keying(ControllerApp& app);
void toggle_tx_lock(ControllerApp& app);

}  // namespace veltrona::app
