// The VFO card's frequency entry: a small popup that a digit or Enter typed while the pointer is
// over the card opens (holding what was typed), or a double-click on the readout. Enter tunes
// (app::enter_typed_frequency), Escape cancels.
#pragma once

#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// After the VFO card, in the same window: opens the entry when asked (`readout_double_clicked`,
// or the keys above while `vfo_hovered`) and lays it out while it is open.
void frequency_entry_popup(const PanelContext& context, bool readout_double_clicked);

}  // namespace veltrona::gui
