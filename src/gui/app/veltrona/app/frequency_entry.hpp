// A frequency as the operator types it into the VFO card's entry ("7.074", "7074", "7074,5 k",
// "14.074.000") read into Hz, or the French reason it cannot be tuned. Pure: nothing is sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "veltrona/result.hpp"

namespace veltrona::app {

// The forms understood, after white space at both ends is dropped:
// - a unit written after the number ("k"/"kHz", "M"/"MHz", "Hz", any case, a space allowed
//   before it) says what the number counts; a point or a comma is then its decimal mark;
// - without a unit, one point or one comma is a decimal mark and the number counts MHz;
// - without a unit, two points or more, or spaces between digits, group the digits by three
//   (as the readout shows them) and the grouped digits are read as below;
// - digits alone count MHz below 75, kHz up to 74 800 (the radio's limit in kHz), Hz above.
// A value that is not a whole number of Hz, or lies outside what the radio tunes, is refused.
Result<std::uint64_t> parse_frequency_entry(std::string_view typed);

// The VFO card's entry while it is open: what has been typed, and why the last Enter tuned
// nothing (empty when it has not been refused).
struct FrequencyEntry {
  bool open = false;
  std::string typed;
  std::string refusal;
};

struct ControllerApp;

// Enter in the entry: the typed frequency tuned with set_frequency and the entry closed, or the
// refusal kept in the entry and nothing sent.
void enter_typed_frequency(ControllerApp& app);

}  // namespace veltrona::app
