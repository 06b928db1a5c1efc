// The VFO rows' mode labels and parts.
#include "veltrona/app/vfo_rows.hpp"

#include "veltrona/app/controller_app.hpp"
#include "veltrona/app/rit.hpp"

namespace veltrona::app {

// The mode's name gets "-D" only when the data flag is set and the mode is one that takes it;
// otherwise the flag is not shown.
std::string vfo_mode_label(const VfoState& vfo) {
  std::string label(mode_text(vfo.mode));
  if (vfo.data_mode && takes_data_mode(vfo.mode)) label += "-D";
  return label;
}

std::string vfo_role_text(const ControllerApp& app, std::uint8_t vfo) {
  // Only the low bit of each number is compared, so VFO 2 counts as A and 3 as B. The offset text
  // is built once and shared by every branch.
  const bool selected = (vfo & 1) == (app.active_vfo & 1);
  const std::string offset = " " + rit_offset_text(app.rit.offset_hz);
  if (app.split_active) {
    if (selected) return app.rit.rit_on ? "RX" + offset : "RX";
    return app.rit.xit_on ? "TX" + offset : "TX";
  }
  // Without split, the unselected row stays empty whatever RIT and XIT say.
  if (!selected) return {};
  if (app.rit.rit_on && app.rit.xit_on) return "RX TX" + offset;
  if (app.rit.rit_on) return "RX" + offset;
  if (app.rit.xit_on) return "TX" + offset;
  return {};
}

}  // namespace veltrona::app
