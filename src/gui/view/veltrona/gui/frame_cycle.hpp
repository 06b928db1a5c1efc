// One frame of the application, in its fixed order: status and link news, the look, the top
// panel, the floating windows, the main panel, then push-to-talk and tuning shortcuts.
#pragma once

#include <chrono>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"
#include "veltrona/gui/panel_context.hpp"

namespace veltrona::gui {

// Whole seconds since 1970 (a clock set before that counts as 0), as hours and minutes.
UtcTimeOfDay utc_time_of_day(std::chrono::system_clock::time_point now);
// Time left until the shown minute changes (a clock before 1970 counts as 1970).
std::chrono::milliseconds until_next_minute(std::chrono::system_clock::time_point now);

// Called between ImGui::NewFrame and ImGui::Render. `textures` may be null.
void run_frame(app::ControllerApp& app, const Fonts& fonts, TextureService* textures = nullptr);

// While the window is iconified: the news taken in and the settings kept saved, nothing drawn.
void run_hidden(app::ControllerApp& app);

}  // namespace veltrona::gui
