// The dark theme (the card frame, which narrows the content region, lives in widgets/card.cpp).
#include "veltrona/gui/theme.hpp"

namespace veltrona::gui {

void apply_theme(ImGuiStyle& style) {
  style = ImGuiStyle();
  ImGui::StyleColorsDark(&style);
  // Panels, windows, popups and tooltips: the fill of everything one cannot interact with.
  style.Colors[ImGuiCol_WindowBg] = kNonInteractiveFill.vec4();
  style.Colors[ImGuiCol_PopupBg] = kNonInteractiveFill.vec4();
  // Idle buttons and the frames of sliders, fields and combo boxes.
  style.Colors[ImGuiCol_Button] = kIdleWidgetFill.vec4();
  style.Colors[ImGuiCol_FrameBg] = kIdleWidgetFill.vec4();
  style.WindowRounding = kWindowRounding;
}

}  // namespace veltrona::gui
