// The RIT / XIT row under the frequency readout: the offset the two share, a switch for each
// and a clear button. The wheel over the row moves the offset instead of the frequency.
#pragma once

#include <cstdint>

#include "veltrona/gui/panel_context.hpp"
#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

inline constexpr Rgb kRitActive{255, 112, 67};

void draw_rit_row(const PanelContext& context, float width);

// On VFO `vfo`'s row, after its mode: the part it plays ("TX" when split is on, with the
// offset while XIT moves it), on the same line; nothing when it plays none.
void vfo_role_tag(const PanelContext& context, std::uint8_t vfo);

}  // namespace veltrona::gui
