// The large frequency readout: each digit its own clickable label, the dots between the groups
// drawn plain. The caller owns which digit is the cursor.
#pragma once

#include <imgui.h>

#include <string_view>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

struct DigitReadoutLook {
  ImFont* digit_font = nullptr;  // the digits
  ImFont* dot_font = nullptr;    // the dots
  Rgb digit;
  Rgb cursor;
  Rgb cursor_dim;  // the cursor digit while `cursor_dimmed`
};

// Lays out `form` (digits and dots) on one row, 1 point between characters. Digits are numbered
// from 0 at the left, dots not counted; digit `cursor` is drawn in the cursor colour (none when
// no digit has that number). A click on a digit makes it the cursor and returns true. Each digit
// item is labelled "##digitN" inside `id`.
bool digit_readout(const char* id, std::string_view form, int& cursor, bool cursor_dimmed,
                   const DigitReadoutLook& look);

}  // namespace veltrona::gui
