// The named colours the panels share (the theme's own fills are in theme.hpp).
#pragma once

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui::palette {

// Lamps and state buttons.
inline constexpr Rgb kOnline{0, 230, 118};
inline constexpr Rgb kOffline{229, 57, 53};
inline constexpr Rgb kPowerOff{183, 28, 28};

// Texts.
inline constexpr Rgb kCardTitle{200, 200, 205};
inline constexpr Rgb kVersionText{96, 96, 96};
inline constexpr Rgb kStatusMessage{150, 150, 155};
inline constexpr Rgb kConnectedStatus{0, 255, 0};
inline constexpr Rgb kDisconnectedStatus{220, 220, 220};
inline constexpr Rgb kWarning{255, 150, 0};
inline constexpr Rgb kHint{160, 160, 160};

}  // namespace veltrona::gui::palette
