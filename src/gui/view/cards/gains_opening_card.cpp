// The gains opening card: one full-width button, lit while the gains window is shown.
#include "veltrona/gui/cards/gains_opening_card.hpp"

#include <imgui.h>

#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"

namespace veltrona::gui {

void draw_gains_opening_card(const PanelContext& context, float width) {
  app::ControllerApp& app = context.app;
  const Card card("##gains_card", width);
  if (panel_button("REGLAGES GAINS & PUISSANCE", app.show_gains_window, palette::kBandBlue,
                   ImGui::GetContentRegionAvail().x, 26.0f, context.fonts))
    app.show_gains_window = !app.show_gains_window;
}

}  // namespace veltrona::gui
