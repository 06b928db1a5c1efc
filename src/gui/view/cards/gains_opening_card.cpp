// The gains opening card: full-width buttons for the gains window and the CW keyer's window,
// each lit while its window is shown.
#include "veltrona/gui/cards/gains_opening_card.hpp"

#include <imgui.h>

#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/card.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"

namespace veltrona::gui {

void draw_gains_opening_card(const PanelContext& context, float width) {
  app::ControllerApp& app = context.app;
  const Card card("##gains_card", width);
  const float inner = ImGui::GetContentRegionAvail().x;
  if (panel_button("REGLAGES GAINS & PUISSANCE", app.show_gains_window, palette::kBandBlue, inner,
                   26.0f, context.fonts))
    app.show_gains_window = !app.show_gains_window;
  // The keyer's window opens here, beside the transmitter's levels: the top bar is full at the
  // first window size.
  if (panel_button("MANIPULATEUR CW", app.show_cw_window, palette::kBandBlue, inner, 26.0f,
                   context.fonts))
    app.show_cw_window = !app.show_cw_window;
}

}  // namespace veltrona::gui
