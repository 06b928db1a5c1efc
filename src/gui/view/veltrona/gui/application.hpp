// The Veltrona application the window host runs: the application record and its frame cycle.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/hosted_app.hpp"
#include "veltrona/gui/texture_service.hpp"
#include "veltrona/repaint.hpp"

namespace veltrona::gui {

// The exit hook: the link stopped first (the transmitter unkeyed), then the settings and the
// waterfall history stored.
void exit_application(app::ControllerApp& app);

// Builds the application record over the files in `data_folder` and returns the hosted
// application, which draws its images through `textures` (it must outlive the application).
// `arguments` are the command-line arguments the application reads (--cat-server).
std::unique_ptr<HostedApp> create_application(RepaintHandle repaint, TextureService& textures,
                                              std::vector<std::string> arguments = {},
                                              std::filesystem::path data_folder = ".");

}  // namespace veltrona::gui
