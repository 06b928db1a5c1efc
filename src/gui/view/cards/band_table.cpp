// The band table.
#include "veltrona/gui/cards/band_table.hpp"

#include <algorithm>

#include "veltrona/gui/palette.hpp"

namespace veltrona::gui {

namespace {

using palette::kBandBlue;
using palette::kCitizenOrange;
using palette::kPirateRed;

// Row order matters: the bands tab takes buttons by index, five amateur bands from 0 and five from
// 5, then three from 10 and two from 13, so inserting or moving a row shifts every later button.
constexpr Band kBands[] = {
    {"160m", 1'800'000, 2'000'000, 1'840'000, Mode::Lsb, kBandBlue},
    {"80m", 3'500'000, 3'800'000, 3'650'000, Mode::Lsb, kBandBlue},
    {"40m", 7'000'000, 7'200'000, 7'100'000, Mode::Lsb, kBandBlue},
    {"30m", 10'100'000, 10'150'000, 10'100'000, Mode::Cw, kBandBlue},
    {"20m", 14'000'000, 14'350'000, 14'200'000, Mode::Usb, kBandBlue},
    {"17m", 18'068'000, 18'168'000, 18'100'000, Mode::Usb, kBandBlue},
    {"15m", 21'000'000, 21'450'000, 21'200'000, Mode::Usb, kBandBlue},
    {"12m", 24'890'000, 24'990'000, 24'900'000, Mode::Usb, kBandBlue},
    {"10m", 28'000'000, 29'700'000, 28'500'000, Mode::Usb, kBandBlue},
    {"6m", 50'000'000, 52'000'000, 50'100'000, Mode::Usb, kBandBlue},
    {"CB C19", 26'960'000, 27'410'000, 27'185'000, Mode::Am, kCitizenOrange},
    {"SSTV", 27'650'000, 27'750'000, 27'700'000, Mode::Usb, kCitizenOrange},
    {"11m DX", 27'553'000, 27'557'000, 27'555'000, Mode::Usb, kPirateRed},
    {"45m", 6'500'000, 6'700'000, 6'660'000, Mode::Lsb, kPirateRed},
    {"88m", 3'200'000, 3'500'000, 3'420'000, Mode::Lsb, kPirateRed},
};

}  // namespace

// Returns a view over the static table, so the span stays valid for the whole run and nothing is
// copied.
std::span<const Band> band_table() {
  return kBands;
}

// A linear scan over all fifteen rows, stopping at the first whose contains accepts hz.
bool in_any_band(std::uint64_t hz) {
  return std::any_of(std::begin(kBands), std::end(kBands),
                     [hz](const Band& band) { return band.contains(hz); });
}

}  // namespace veltrona::gui
