// What the memory and station lists share: their fills and outlines (given premultiplied, kept
// here as Dear ImGui blends them), their text colours and the frequency texts of their rows.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <string>

#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

struct ListLook {
  ImU32 hover;                   // (61, 61, 61, 12): memory rows, search results
  ImU32 on_frequency_fill;       // (14, 50, 16, 40)
  ImU32 on_frequency_outline;    // (30, 88, 33, 120)
  ImU32 station_hover;           // (56, 56, 56, 10): the station card's rows
  ImU32 memory_station_fill;     // (25, 60, 79, 20)
  ImU32 memory_station_outline;  // (69, 142, 182, 120)
  ImU32 on_air_fill;             // (15, 53, 17, 45)
  ImU32 on_air_outline;          // (34, 97, 37, 150)
};
const ListLook& list_look();

inline constexpr float kListRounding = 4.0f;
inline constexpr float kRowTextGap = 6.0f;  // before the first text and between texts
inline constexpr Rgb kCaptionBlue{100, 200, 255};
inline constexpr Rgb kRowTag{96, 96, 96};
inline constexpr Rgb kCategoryHeading{255, 200, 100};
inline constexpr Rgb kListGrey{160, 160, 160};
inline constexpr Rgb kOnAirGreen{0, 255, 0};
inline constexpr Rgb kTimeYellow{255, 255, 0};

// The frequency in MHz with three decimals, zero-padded to `width` characters: 7 100 000 Hz
// gives "07.100" at width 6 and "007.100" at width 7.
std::string mhz_text(std::uint64_t hz, int width);

}  // namespace veltrona::gui
