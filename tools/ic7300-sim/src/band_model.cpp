// Carriers on a 5 kHz grid with a bell-shaped skirt, over a noise floor of about 15..30.
#include "band_model.hpp"

#include <algorithm>
#include <cmath>

namespace veltrona::sim {

namespace {

// Each slot's carrier sits at the slot's centre, so for 7,100,000 Hz the slot is 1420 and its
// carrier is at 7,102,500 Hz.
constexpr std::uint64_t GRID_HZ = 5'000;
// A carrier falls to peak/e at 450 Hz from its centre, and to about 2% of its peak at 900 Hz.
constexpr double SKIRT_HZ = 450.0;
constexpr int MAX_AMPLITUDE = 160;

// The slot number's bits are scrambled into a hash, so neighbouring slots and seeds get unrelated
// stations while one frequency always gets the same answer.
std::uint64_t mix(std::uint64_t value) {
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

}  // namespace

std::uint8_t BandModel::carrier_level(std::uint64_t hz) const {
  const std::uint64_t slot = hz / GRID_HZ;
  double strongest = 0.0;
  // The slot and both neighbours are checked because a skirt can reach across a slot edge; slot 0
  // starts at 0 to avoid unsigned wrap-around.
  for (std::uint64_t neighbour = slot == 0 ? 0 : slot - 1; neighbour <= slot + 1; ++neighbour) {
    // The seed goes in the high 32 bits, so each seed gives a different band.
    const std::uint64_t hash = mix(neighbour ^ (static_cast<std::uint64_t>(seed_) << 32));
    if (hash % 3 != 0) continue;  // about one slot in three carries a station
    // The peak falls between 60 and 154.
    const double peak = 60.0 + static_cast<double>((hash >> 8) % 95);
    // At 7,100,000 Hz the offset from slot 1420's centre is -2,500 Hz, and exp(-(2500/450)^2) is
    // almost 0, so a slot edge hears almost nothing.
    const double offset =
        static_cast<double>(hz) - static_cast<double>(neighbour * GRID_HZ + GRID_HZ / 2);
    strongest = std::max(strongest, peak * std::exp(-(offset / SKIRT_HZ) * (offset / SKIRT_HZ)));
  }
  return static_cast<std::uint8_t>(std::clamp(static_cast<int>(strongest), 0, MAX_AMPLITUDE));
}

std::uint8_t BandModel::scope_point(std::uint64_t hz, std::mt19937& noise) const {
  std::uniform_int_distribution<int> floor(15, 30);
  const int level = std::max<int>(carrier_level(hz), floor(noise));
  return static_cast<std::uint8_t>(std::min(level, MAX_AMPLITUDE));
}

std::uint8_t BandModel::s_meter(std::uint64_t hz, std::mt19937& noise) const {
  std::uniform_int_distribution<int> jitter(-3, 3);
  const int carrier = carrier_level(hz);
  const int reading = carrier > 20 ? carrier * 3 / 2 : 12;
  return static_cast<std::uint8_t>(std::clamp(reading + jitter(noise), 0, 255));
}

}  // namespace veltrona::sim
