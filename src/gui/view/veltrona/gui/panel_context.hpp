// What every main-panel card and floating window is handed each frame: the application record,
// the fonts, the frame's UTC time of day and the texture service the scope draws with.
#pragma once

#include <chrono>

#include "veltrona/app/controller_app.hpp"
#include "veltrona/gui/fonts.hpp"

namespace veltrona::gui {

struct UtcTimeOfDay {
  int hour = 0;
  int minute = 0;
  // The UTC date, for the days a schedule entry names; left invalid, days are not checked.
  std::chrono::year_month_day date{};
};

class TextureService;  // veltrona/gui/texture_service.hpp

struct PanelContext {
  app::ControllerApp& app;
  const Fonts& fonts;
  UtcTimeOfDay utc;
  // Null where nothing can hold textures (the window host gives one, headless runs may not).
  TextureService* textures = nullptr;
};

}  // namespace veltrona::gui
