// The program's raised push-button: a shadowed, bevelled face that looks pressed in while
// active or held. It only reports the click; the caller owns the state it shows.
#pragma once

#include <imgui.h>

#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/widgets/premultiplied.hpp"
#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

inline constexpr Rgb kPanelButtonShadow{15, 15, 18};
inline constexpr Rgb kPanelButtonFace{50, 50, 55};
inline constexpr Rgb kPanelButtonSunkenBevel{10, 10, 12};
inline constexpr Rgb kPanelButtonRaisedBevel{90, 90, 95};
inline constexpr Rgb kPanelButtonOutline{30, 30, 35};
// White at alpha 15, premultiplied the gamma-correct way (the linear alpha, encoded).
inline constexpr PremultipliedRgba kPanelButtonHoverWash{69, 69, 69, 15};
inline constexpr float kPanelButtonRounding = 4.0f;
inline constexpr float kPanelButtonCaptionSize = 11.0f;

// Reserves exactly width × height points at the cursor and returns true in the frame in which a
// primary click on it is released over it. `text` is the caption (it may hold a line break) and
// the widget's id within the current id scope; a "##suffix" is part of the id but not drawn.
// The caption uses `caption_font`, or the atlas's 11-point font when it is null.
bool panel_button(const char* text, bool active, Rgb active_colour, float width, float height,
                  ImFont* caption_font = nullptr);
// The same, with the caption in the record's 11-point font.
bool panel_button(const char* text, bool active, Rgb active_colour, float width, float height,
                  const Fonts& fonts);

}  // namespace veltrona::gui
