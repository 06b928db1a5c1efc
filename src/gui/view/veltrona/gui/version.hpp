// The program's version, shown in the window title, the top bar and the mini-wiki title: written
// once here, the title is built from it.
#pragma once

#include <algorithm>
#include <array>
#include <string_view>

namespace veltrona::gui {

inline constexpr std::string_view kVersion = "15.03.0";

namespace version_detail {
inline constexpr std::string_view kTitleStart = "Veltrona --Ardelis-- - V";
inline constexpr auto kTitleChars = [] {
  std::array<char, kTitleStart.size() + kVersion.size()> chars{};
  std::copy(kTitleStart.begin(), kTitleStart.end(), chars.begin());
  std::copy(kVersion.begin(), kVersion.end(), chars.begin() + kTitleStart.size());
  return chars;
}();
}  // namespace version_detail

// Also the name under which the window host keeps its own interface memory.
inline constexpr std::string_view kWindowTitle{version_detail::kTitleChars.data(),
                                               version_detail::kTitleChars.size()};

}  // namespace veltrona::gui
