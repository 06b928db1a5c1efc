// Taking in what the link worker and the download thread sent since the last frame: every
// pending link event applied under the 500 ms hold-off, a lost link torn down, one station
// refresh for any number of frequency reports.
#pragma once

#include <chrono>

#include "veltrona/app/controller_app.hpp"

namespace veltrona::gui {

inline constexpr std::chrono::milliseconds kHoldOff{500};

// Applies one event; reports of settings the operator can change are dropped while `now` is
// within the hold-off after the last change. Returns true for a frequency report applied.
// A lost link's text is moved into `lost_link_text`.
bool apply_link_event(app::ControllerApp& app, comm::LinkEvent&& event, app::Clock::time_point now,
                      std::optional<std::string>& lost_link_text);

// One status text, then every pending link event, then the teardown and refresh they call
// for. Returns true when any news arrived (the caller then asks for another frame at once).
bool take_link_news(app::ControllerApp& app, app::Clock::time_point now);

}  // namespace veltrona::gui
