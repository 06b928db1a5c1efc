// The band buttons: where each is lit, where it tunes, in which mode, in which colour.
#pragma once

#include <cstdint>
#include <span>

#include "veltrona/gui/widgets/rgb.hpp"
#include "veltrona/mode.hpp"

namespace veltrona::gui {

struct Band {
  const char* name;
  std::uint64_t lowest_hz;  // lit from here to highest_hz, both included
  std::uint64_t highest_hz;
  std::uint64_t tune_hz;
  Mode mode;
  Rgb colour;

  bool contains(std::uint64_t hz) const { return hz >= lowest_hz && hz <= highest_hz; }
};

// In the order of the buttons: ten amateur bands, then CB, SSTV, 11m DX, 45m and 88m.
std::span<const Band> band_table();

// Whether `hz` lies in any band's range.
bool in_any_band(std::uint64_t hz);

}  // namespace veltrona::gui
