// RIT and delta-TX as the window and the network clients change them.
#include "veltrona/app/rit.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "veltrona/app/controller_app.hpp"

namespace veltrona::app {

// Out-of-range requests land on ±kRitLimit. The action time is stamped even when the kept value
// equals the current one, but only a real change is sent to the radio.
void set_rit_offset(ControllerApp& app, int hz) {
  const int kept = std::clamp(hz, -kRitLimit, kRitLimit);
  app.last_user_action = Clock::now();
  if (kept == app.rit.offset_hz) return;
  app.rit.offset_hz = kept;
  app.send_command(comm::command::SetRitOffset{kept});
}

// A step past the limit is cut back by set_rit_offset, so further notches at the edge send
// nothing.
void nudge_rit_offset(ControllerApp& app, int notches) {
  set_rit_offset(app, app.rit.offset_hz + notches * kRitWheelStep);
}

void set_rit(ControllerApp& app, bool on) {
  app.last_user_action = Clock::now();
  app.rit.rit_on = on;
  app.send_command(comm::command::SetRit{on});
}

void set_xit(ControllerApp& app, bool on) {
  app.last_user_action = Clock::now();
  app.rit.xit_on = on;
  app.send_command(comm::command::SetXit{on});
}

// The sign is chosen apart from the magnitude: -1250 gives "−1.250 kHz" and 0 gives "±0.000 kHz".
std::string rit_offset_text(int hz) {
  const int size = std::abs(hz);
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d.%03d kHz", size / 1000, size % 1000);
  const char* sign = hz > 0 ? "+" : hz < 0 ? "−" : "±";
  return std::string(sign) + digits;
}

}  // namespace veltrona::app
