// The floating windows: one row each, in the order they are laid out, with the top-bar button
// that shows and hides each. Adding a window is adding a row.
#pragma once

#include <imgui.h>

#include <span>

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

struct FloatingWindow {
  const char* title;         // a "###id" keeps the window's identity if the visible part changes
  const char* button_label;  // the top bar's toggle; none for a window opened from a card
  int button_position;       // 0 for the top bar's leftmost button, -1 for none
  bool collapsible;
  bool resizable;
  // Zero height: fitted to the content at this fixed width; zero width: the toolkit's own size.
  ImVec2 initial_size;
  bool& (*flag)(app::ControllerApp&);
  // Runs just before the window is laid out, only while it is shown; may be null.
  void (*before)(const PanelContext&);
  // The content; clearing `open` closes the window whatever its title bar did.
  void (*draw)(const PanelContext&, bool& open);
};

// Every row, in laying-out order.
std::span<const FloatingWindow> floating_windows();

// Each window shown while its flag is set; the flag is written back after the window is laid out.
void draw_floating_windows(const PanelContext& context);

}  // namespace veltrona::gui
