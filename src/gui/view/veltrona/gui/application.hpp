// The Veltrona application the window host runs: the application record and its frame cycle.
#pragma once

#include <memory>

#include "veltrona/gui/hosted_app.hpp"
#include "veltrona/repaint.hpp"

namespace veltrona::gui {

// Builds the application record in the working directory and returns the hosted application.
std::unique_ptr<HostedApp> create_application(RepaintHandle repaint);

}  // namespace veltrona::gui
