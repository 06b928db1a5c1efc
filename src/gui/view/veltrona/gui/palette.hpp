// The named colours the panels share (the theme's own fills are in theme.hpp).
#pragma once

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui::palette {

// Lamps, the active VFO's frame, the low zone of the meter bars.
inline constexpr Rgb kOnline{0, 230, 118};
// The offline lamp and the lit SPLIT button.
inline constexpr Rgb kOffline{229, 57, 53};
inline constexpr Rgb kPowerOff{183, 28, 28};

// Active colours of the panel buttons.
inline constexpr Rgb kBandBlue{13, 71, 161};   // bands, VFO buttons, the gains window's button
inline constexpr Rgb kModeBlue{33, 150, 243};  // the five modes
inline constexpr Rgb kTeal{0, 150, 136};       // data mode, noise blanker and reduction
inline constexpr Rgb kFilterViolet{124, 77, 255};
inline constexpr Rgb kPreampOrange{255, 87, 34};
inline constexpr Rgb kAgcGreen{76, 175, 80};
inline constexpr Rgb kAttenuatorPink{233, 30, 99};
inline constexpr Rgb kTunerAmber{255, 193, 7};
inline constexpr Rgb kKeyedRed{200, 40, 40};
inline constexpr Rgb kLockOrange{255, 145, 0};
inline constexpr Rgb kCitizenOrange{230, 81, 0};  // CB and SSTV bands
inline constexpr Rgb kPirateRed{211, 47, 47};     // 11m DX, 45m, 88m

// Texts.
inline constexpr Rgb kCardTitle{200, 200, 205};
inline constexpr Rgb kSectionCaption{100, 200, 255};  // the cards' headings and captions
inline constexpr Rgb kLightText{220, 220, 220};
inline constexpr Rgb kGreyText{160, 160, 160};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kVersionText{96, 96, 96};
inline constexpr Rgb kStatusMessage{150, 150, 155};
inline constexpr Rgb kConnectedStatus{0, 255, 0};
inline constexpr Rgb kDisconnectedStatus{220, 220, 220};
inline constexpr Rgb kWarning{255, 150, 0};
inline constexpr Rgb kCitizenCaption{255, 200, 100};

// The frequency readout.
inline constexpr Rgb kReadoutDigit{120, 255, 180};
inline constexpr Rgb kReadoutCursor{255, 235, 59};
inline constexpr Rgb kReadoutCursorDim{30, 45, 35};
inline constexpr Rgb kReadoutUnit{80, 180, 120};

}  // namespace veltrona::gui::palette
