// The transmit row: the keying button and, 6 points to its right, the 70-point lock button.
#include "veltrona/gui/cards/transmit_row.hpp"

#include <imgui.h>

#include "veltrona/app/panel_actions.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"

namespace veltrona::gui {

namespace {

constexpr float kRowHeight = 32.0f;
constexpr float kLockWidth = 70.0f;
constexpr float kSpacing = 6.0f;

}  // namespace

void draw_transmit_row(const PanelContext& context, float width) {
  app::ControllerApp& app = context.app;
  ImGui::PushID("##tx_row");
  const float keying_width = width - (kLockWidth + kSpacing);
  // Offline there is no radio to key: the button is shown disabled and takes no click.
  ImGui::BeginDisabled(!app.connected());
  if (panel_button(app.ptt_active ? "TX ACTIF###keying" : "RX ACTIF###keying", app.ptt_active,
                   palette::kKeyedRed, keying_width, kRowHeight, context.fonts))
    toggle_keying(app);
  ImGui::EndDisabled();
  ImGui::SameLine(0.0f, kSpacing);
  if (panel_button(app.tx_lock ? "LOCK\nON###lock" : "LOCK\nOFF###lock", app.tx_lock,
                   palette::kLockOrange, kLockWidth, kRowHeight, context.fonts))
    toggle_tx_lock(app);
  ImGui::PopID();
}

}  // namespace veltrona::gui
