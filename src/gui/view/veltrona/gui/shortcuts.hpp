// The keyboard and wheel shortcuts of every frame: push-to-talk on the space bar, and tuning
// with the wheel and the arrow keys while the pointer is over the VFO card.
#pragma once

#include "veltrona/app/controller_app.hpp"

namespace veltrona::gui {

// Returns true when the transmitter state changed (the caller asks for another frame).
bool handle_push_to_talk(app::ControllerApp& app);

// The step ladder of the arrow keys, smallest first.
inline constexpr std::uint64_t kStepLadder[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};

void handle_tuning_shortcuts(app::ControllerApp& app);

}  // namespace veltrona::gui
