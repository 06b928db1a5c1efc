// The program's version, shown in the window title, the top bar and the mini-wiki title.
#pragma once

#include <string_view>

namespace veltrona::gui {

inline constexpr std::string_view kVersion = "15.03.0";
// Also the name under which the window host keeps its own interface memory.
inline constexpr std::string_view kWindowTitle = "Veltrona --Ardelis-- - V15.03.0";

}  // namespace veltrona::gui
