// A row of panel buttons choosing one value: the button whose value is the current one is lit.
// The caller owns the value; a click on any button, lit or not, sets it and reports the click,
// so that the caller can send the value again.
#pragma once

#include <imgui.h>

#include <span>

#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"

namespace veltrona::gui {

template <typename T>
struct ValueButton {
  const char* text;
  T value;
};

struct ValueButtonsLook {
  Rgb active_colour;
  float width;
  float height;
  float gap;  // between neighbouring buttons
};

// The buttons on one row from the cursor. Returns true when one was clicked.
template <typename T>
bool value_buttons(std::span<const ValueButton<T>> choices, T& value, const ValueButtonsLook& look,
                   const Fonts& fonts) {
  bool clicked = false;
  bool first = true;
  for (const ValueButton<T>& choice : choices) {
    if (!first) ImGui::SameLine(0.0f, look.gap);
    first = false;
    if (panel_button(choice.text, value == choice.value, look.active_colour, look.width,
                     look.height, fonts)) {
      value = choice.value;
      clicked = true;
    }
  }
  return clicked;
}

}  // namespace veltrona::gui
