// One line of the simulated radio's log of received frames: wall-clock time (UTC), time since
// the start, and the bytes in hexadecimal, a long wake-up preamble shown as a count.
#pragma once

#include <chrono>
#include <string>

#include "veltrona/ic7300_sim/simulated_radio.hpp"

namespace veltrona::sim {

std::string format_log_line(const ReceivedFrame& frame, std::chrono::nanoseconds since_start);

}  // namespace veltrona::sim
