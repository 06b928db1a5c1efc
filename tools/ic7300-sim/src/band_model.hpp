// The band the simulated radio listens to: a noise floor and carriers at fixed frequencies, so
// that the scope picture and the S-meter agree and move when the dial turns.
#pragma once

#include <cstdint>
#include <random>

namespace veltrona::sim {

// Carriers sit on a 5 kHz grid; a hash of the slot decides whether one is there and how strong.
class BandModel {
 public:
  explicit BandModel(std::uint32_t seed) : seed_(seed) {}

  // Scope amplitude 0..160 of the strongest carrier seen at `hz` (0 when there is none).
  std::uint8_t carrier_level(std::uint64_t hz) const;
  // Scope amplitude of one point: carrier plus noise, 0..160.
  std::uint8_t scope_point(std::uint64_t hz, std::mt19937& noise) const;
  // S-meter reading 0..255 (S9 = 120) for a receiver tuned to `hz`.
  std::uint8_t s_meter(std::uint64_t hz, std::mt19937& noise) const;

 private:
  std::uint32_t seed_;
};

}  // namespace veltrona::sim
