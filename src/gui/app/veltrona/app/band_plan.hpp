// The band buttons' bands: where each is lit, where its default lies, in which mode, and which
// family it belongs to (the view colours the families). Band stacking: each button returns to
// where the operator last was on its band, kept in memories.db; its default on request.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "veltrona/database/station_database.hpp"
#include "veltrona/mode.hpp"

namespace veltrona::app {

struct ControllerApp;

enum class BandFamily : std::uint8_t { Amateur, Citizen, Pirate };

struct Band {
  const char* name;
  std::uint64_t lowest_hz;  // lit from here to highest_hz, both included
  std::uint64_t highest_hz;
  std::uint64_t tune_hz;  // the default
  Mode mode;
  BandFamily family;

  bool contains(std::uint64_t hz) const { return hz >= lowest_hz && hz <= highest_hz; }
};

// In the order of the buttons: ten amateur bands, then CB, SSTV, 11m DX, 45m and 88m.
std::span<const Band> band_table();

// Whether `hz` lies in any band's range.
bool in_any_band(std::uint64_t hz);

// Where the operator last was on `band`, if that place still lies in the band.
std::optional<database::BandStackEntry> remembered_place(const ControllerApp& app,
                                                         const Band& band);

// The selected VFO's frequency, mode, data flag and filter become the place of every band that
// holds its frequency, in the record and in memories.db (unless nothing may be written there).
void remember_band_place(ControllerApp& app);

// A band button: the place just left is remembered, then the selected VFO goes where the
// operator last was on `band` (frequency, mode, data flag and filter), or to the band's default
// when nothing is remembered there.
void return_to_band(ControllerApp& app, const Band& band);
// The right-click: the band's default frequency and mode, whatever is remembered.
void go_to_band_default(ControllerApp& app, const Band& band);

}  // namespace veltrona::app
