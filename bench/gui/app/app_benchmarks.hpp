// The application benchmarks, registered by main once the working directories they measure
// have been prepared.
#pragma once

#include <cstdint>
#include <filesystem>

namespace veltrona::bench {

// The ±2 kHz window around it holds more A26 entries than any other frequency's.
inline constexpr std::uint64_t kBusiestScheduleFrequency = 7'906'000;

// `fresh` holds no saved settings (the default 14.074 MHz); `tuned` was closed at the busiest
// frequency of the schedule, so both station lookups of the start-up return full lists.
void register_startup_benchmarks(const std::filesystem::path& fresh,
                                 const std::filesystem::path& tuned);

// Frames that take one scope sweep, alone and together with a frequency report.
void register_link_news_benchmarks(const std::filesystem::path& tuned);

}  // namespace veltrona::bench
