// What the two VFO rows say beside each frequency: the mode as the radio names it (with its data
// flag) and the part the VFO plays when split, RIT or XIT is on.
#pragma once

#include <cstdint>
#include <string>

#include "veltrona/vfo_state.hpp"

namespace veltrona::app {

struct ControllerApp;

// "USB", "USB-D", "FM-D", "CW-R": as the radio's own screen writes the mode, "-D" in data mode.
std::string vfo_mode_label(const VfoState& vfo);

// VFO `vfo`'s part (0 = A): with split on, "RX" on the selected VFO and "TX" on the other (the
// radio transmits on it), each followed by the offset while RIT or XIT moves it; without split,
// the selected VFO says so only while RIT or XIT is on ("RX +0.120 kHz", "TX +0.120 kHz",
// "RX TX +0.120 kHz"). Empty when the row has nothing to say.
std::string vfo_role_text(const ControllerApp& app, std::uint8_t vfo);

}  // namespace veltrona::app
