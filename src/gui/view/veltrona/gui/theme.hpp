// The program's look: Dear ImGui's dark style with the few fills and radii the interface changes,
// and the measures of the card frame (widgets/card.hpp) that groups the main panel's sections.
#pragma once

#include <imgui.h>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

inline constexpr Rgb kNonInteractiveFill{25, 25, 30};
inline constexpr Rgb kIdleWidgetFill{45, 45, 50};
inline constexpr float kWindowRounding = 8.0f;

inline constexpr float kCardMargin = 12.0f;
inline constexpr float kCardRounding = 8.0f;
inline constexpr float kCardBorderWidth = 1.5f;
inline constexpr Rgb kCardBorder{50, 50, 55};
inline constexpr Rgb kCardFill{28, 28, 33};

// Resets `style` to the dark style, then applies the program's changes; safe to call every frame.
void apply_theme(ImGuiStyle& style);

}  // namespace veltrona::gui
