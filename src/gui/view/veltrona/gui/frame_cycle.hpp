// One frame of the application, in its fixed order: status and link news, the look, the top
// panel, the floating windows, the main panel, then push-to-talk and tuning shortcuts.
#pragma once

#include <chrono>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

struct UtcTimeOfDay {
  int hour = 0;
  int minute = 0;
};

// Whole seconds since 1970 (a clock set before that counts as 0), as hours and minutes.
UtcTimeOfDay utc_time_of_day(std::chrono::system_clock::time_point now);

// Called between ImGui::NewFrame and ImGui::Render.
void run_frame(app::ControllerApp& app, const Fonts& fonts);

}  // namespace veltrona::gui
