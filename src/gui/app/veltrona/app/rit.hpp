// RIT and delta-TX (XIT): the one offset the radio gives both, each one's switch, and what the
// window and the network clients do with them. The record holds them as the radio reported them
// last; the slow polls read them back like every other control.
#pragma once

#include <cstdint>
#include <string>

namespace veltrona::app {

struct ControllerApp;

// The radio's offset range, either way.
inline constexpr int kRitLimit = 9999;
// How far one notch of the wheel over the RIT row moves the offset: the radio's own RIT knob step.
inline constexpr int kRitWheelStep = 10;

struct RitState {
  int offset_hz = 0;
  bool rit_on = false;  // the receiver listens offset_hz away
  bool xit_on = false;  // the transmitter sends offset_hz away
  bool operator==(const RitState&) const = default;
};

// Each stamps `last_user_action` and sends its command (while connected); the offset is kept
// within ±kRitLimit and nothing is sent when it does not change.
void set_rit_offset(ControllerApp& app, int hz);
void nudge_rit_offset(ControllerApp& app, int notches);
void set_rit(ControllerApp& app, bool on);
void set_xit(ControllerApp& app, bool on);

// "+0.120 kHz", "−1.500 kHz", "±0.000 kHz": the offset as the row shows it.
std::string rit_offset_text(int hz);

}  // namespace veltrona::app
