// The floating window "Réglages Gains & Niveaux": the radio's levels as level bars, then
// "Fermer". A change is the record's at once and goes to the radio while the link is up.
#include "veltrona/gui/windows/gains_window.hpp"

#include <imgui.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "veltrona/app/panel_actions.hpp"
#include "veltrona/comm/link_messages.hpp"
#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/level_bar.hpp"
#include "veltrona/rf_power.hpp"

namespace veltrona::gui {

namespace {

constexpr Rgb kReceiveLevel{13, 71, 161};
constexpr Rgb kTransmitLevel{183, 28, 28};

// What the bar's header says of the value: its share of the travel, the power in watts beside
// it, or a twin PBT's shift from the centre (128) as a share of the half travel.
enum class Reading { Percent, Watts, Shift };

struct GainsRow {
  comm::ControlId control;
  Rgb colour;
  Reading reading = Reading::Percent;
};

// Top to bottom. The labels are the control table's.
constexpr GainsRow kRows[] = {
    {comm::ControlId::AfGain, kReceiveLevel},
    {comm::ControlId::RfGain, kReceiveLevel},
    {comm::ControlId::Squelch, kReceiveLevel},
    {comm::ControlId::NoiseBlankerLevel, kReceiveLevel},
    {comm::ControlId::NoiseReductionLevel, kReceiveLevel},
    {comm::ControlId::MicGain, kReceiveLevel},
    {comm::ControlId::CompLevel, kReceiveLevel},
    {comm::ControlId::MonitorLevel, kReceiveLevel},
    {comm::ControlId::RfPower, kTransmitLevel, Reading::Watts},
    {comm::ControlId::UsbRxLevel, kReceiveLevel},
    {comm::ControlId::UsbTxLevel, kTransmitLevel},
    {comm::ControlId::PbtInner, kReceiveLevel, Reading::Shift},
    {comm::ControlId::PbtOuter, kReceiveLevel, Reading::Shift},
    {comm::ControlId::NotchPosition, kReceiveLevel},
};

constexpr float kRowGap = 8.0f;
constexpr float kLastRowGap = 12.0f;

// The next item starts `gap` points below the bottom of the last one.
void gap_below_last_item(float gap) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + gap);
}

std::string reading_text(Reading reading, std::uint8_t value, const app::ControllerApp& app) {
  switch (reading) {
    case Reading::Percent:
      return std::to_string(level_percent(value)) + " %";
    case Reading::Watts: {
      const double watts = rf_power_watts(value, app.vfo().mode, app.vfo().frequency);
      return std::to_string(level_percent(value)) + " % · " + std::to_string(std::lround(watts)) +
             " W";
    }
    case Reading::Shift: {
      if (value == 128) return "centre";
      const long shift = std::lround((value - 128) / 127.0 * 100.0);
      return (shift > 0 ? "+" : "") + std::to_string(shift) + " %";
    }
  }
  return {};
}

}  // namespace

void draw_gains_window(const PanelContext& context, bool& open) {
  app::ControllerApp& app = context.app;
  for (const GainsRow& row : kRows) {
    const comm::RadioControl& control = comm::control(row.control);
    std::uint8_t value = comm::control_value(app, control);
    // The table's labels are string literals, so their text ends where a C string must.
    const auto text = [&](std::uint8_t shown) { return reading_text(row.reading, shown, app); };
    if (level_bar(control.label.data(), value, row.colour, text))
      app::change_control(app, row.control, value);
    gap_below_last_item(&row == &kRows[std::size(kRows) - 1] ? kLastRowGap : kRowGap);
  }

  if (centred_button("Fermer")) open = false;
}

}  // namespace veltrona::gui
