// Taking in what the link worker and the download thread sent since the last frame: every
// pending link event applied under the 500 ms hold-off, a lost link torn down, one station
// refresh for any number of frequency reports.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "veltrona/app/controller_app.hpp"

namespace veltrona::app {

inline constexpr std::chrono::milliseconds kHoldOff{500};

struct EventEffect {
  bool shown_change = false;      // something on screen now reads differently
  bool frequency_report = false;  // a frequency report was applied: the station lists refresh
};

// Applies one event; reports of settings the operator can change are dropped while `now` is
// within the hold-off after the last change. A lost link's news is moved into `lost_link`. A
// report repeating what the record holds (the same S-meter reading, the same transmit state)
// is no change on screen.
EventEffect apply_link_event(ControllerApp& app, comm::LinkEvent&& event, Clock::time_point now,
                             std::optional<comm::event::LinkLost>& lost_link);

// One status text, then every pending link event, then the teardown and refresh they call
// for. Returns true when any of it changed what the window shows (the caller then asks for a
// frame at once); news that changes nothing needs no frame.
bool take_link_news(ControllerApp& app, Clock::time_point now);

}  // namespace veltrona::app
