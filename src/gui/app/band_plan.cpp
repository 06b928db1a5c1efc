// The band table and band stacking.
#include "veltrona/app/band_plan.hpp"

#include <algorithm>

#include "veltrona/app/controller_app.hpp"

namespace veltrona::app {

namespace {

using enum BandFamily;

// One row per band, in the order every lookup scans them. A frequency inside more than one row's
// range gets a place remembered under each band that contains it, because remember_band_place
// visits every row.
constexpr Band kBands[] = {
    {"160m", 1'800'000, 2'000'000, 1'840'000, Mode::Lsb, Amateur},
    {"80m", 3'500'000, 3'800'000, 3'650'000, Mode::Lsb, Amateur},
    {"40m", 7'000'000, 7'200'000, 7'100'000, Mode::Lsb, Amateur},
    {"30m", 10'100'000, 10'150'000, 10'100'000, Mode::Cw, Amateur},
    {"20m", 14'000'000, 14'350'000, 14'200'000, Mode::Usb, Amateur},
    {"17m", 18'068'000, 18'168'000, 18'100'000, Mode::Usb, Amateur},
    {"15m", 21'000'000, 21'450'000, 21'200'000, Mode::Usb, Amateur},
    {"12m", 24'890'000, 24'990'000, 24'900'000, Mode::Usb, Amateur},
    {"10m", 28'000'000, 29'700'000, 28'500'000, Mode::Usb, Amateur},
    {"6m", 50'000'000, 52'000'000, 50'100'000, Mode::Usb, Amateur},
    {"CB C19", 26'960'000, 27'410'000, 27'185'000, Mode::Am, Citizen},
    {"SSTV", 27'650'000, 27'750'000, 27'700'000, Mode::Usb, Citizen},
    {"11m DX", 27'553'000, 27'557'000, 27'555'000, Mode::Usb, Pirate},
    {"45m", 6'500'000, 6'700'000, 6'660'000, Mode::Lsb, Pirate},
    {"88m", 3'200'000, 3'500'000, 3'420'000, Mode::Lsb, Pirate},
};

// Points into app.band_stack so a kept place can be overwritten in place; null when the band has
// no place yet.
database::BandStackEntry* place_of(ControllerApp& app, std::string_view band) {
  const auto found = std::ranges::find(app.band_stack, band, &database::BandStackEntry::band);
  return found == app.band_stack.end() ? nullptr : &*found;
}

}  // namespace

std::span<const Band> band_table() {
  return kBands;
}

bool in_any_band(std::uint64_t hz) {
  return std::ranges::any_of(kBands, [hz](const Band& band) { return band.contains(hz); });
}

// A stored place whose frequency no longer lies inside the band is treated as absent, so the
// caller falls back to the band's default tuning.
std::optional<database::BandStackEntry> remembered_place(const ControllerApp& app,
                                                         const Band& band) {
  const auto found = std::ranges::find(app.band_stack, std::string_view(band.name),
                                       &database::BandStackEntry::band);
  if (found == app.band_stack.end() || !band.contains(found->frequency)) return std::nullopt;
  return *found;
}

// Runs through every band holding the current VFO frequency. It updates or appends that band's
// place, and writes to the database only when the place changed and autosave is on, so repeated
// calls cost no writes.
void remember_band_place(ControllerApp& app) {
  const VfoState& here = app.vfo();
  for (const Band& band : kBands) {
    if (!band.contains(here.frequency)) continue;
    const database::BandStackEntry place{band.name, here.frequency, here.mode, here.data_mode,
                                         here.filter};
    database::BandStackEntry* kept = place_of(app, band.name);
    if (kept && *kept == place) continue;
    if (kept) {
      *kept = place;
    } else {
      app.band_stack.push_back(place);
    }
    // A failed write loses only this place; the settings' own saving tells of a store in trouble.
    if (app.autosave) (void)app.database.save_band_stack_entry(place);
  }
}

void return_to_band(ControllerApp& app, const Band& band) {
  remember_band_place(app);
  const auto place = remembered_place(app, band);
  if (!place) {
    app.tune_to(band.tune_hz, band.mode);
    return;
  }
  // Data mode is restored only when the stored mode takes one, so a stored flag cannot reach a
  // mode without data.
  app.vfo() = VfoState{place->frequency, place->mode, place->filter,
                       place->is_data && takes_data_mode(place->mode)};
  app.last_user_action = Clock::now();
  app.send_command(comm::command::SetFrequency{place->frequency});
  app.send_vfo_mode();
  app.refresh_station_lists();
}

// Records where the VFO was before leaving, then tunes to the band's fixed frequency and mode,
// ignoring any remembered place.
void go_to_band_default(ControllerApp& app, const Band& band) {
  remember_band_place(app);
  app.tune_to(band.tune_hz, band.mode);
}

}  // namespace veltrona::app
