// The keyboard and wheel shortcuts of every frame: push-to-talk on the space bar, and tuning
// with the wheel and the arrow keys while the pointer is over the VFO card.
#pragma once

#include "veltrona/app/controller_app.hpp"
#include "veltrona/tuning_steps.hpp"

namespace veltrona::gui {

// Returns true when the transmitter state changed (the caller asks for another frame).
bool handle_push_to_talk(app::ControllerApp& app);

// The step ladder of the arrow keys, smallest first.
inline constexpr const auto& kStepLadder = kTuningSteps;

void handle_tuning_shortcuts(app::ControllerApp& app);

}  // namespace veltrona::gui
