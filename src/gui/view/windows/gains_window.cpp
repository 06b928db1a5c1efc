// The floating window "Réglages Gains & Niveaux": the radio's eleven levels as level bars, then
// "Fermer". A change is the record's at once and goes to the radio while the link is up.
#include "veltrona/gui/windows/gains_window.hpp"

#include <imgui.h>

#include <cstdint>
#include <iterator>

#include "veltrona/comm/link_messages.hpp"
#include "veltrona/comm/radio_controls.hpp"
#include "veltrona/gui/widgets/level_bar.hpp"

namespace veltrona::gui {

namespace {

constexpr Rgb kReceiveLevel{13, 71, 161};
constexpr Rgb kTransmitLevel{183, 28, 28};

struct GainsRow {
  comm::ControlId control;
  Rgb colour;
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
    {comm::ControlId::RfPower, kTransmitLevel},
    {comm::ControlId::UsbRxLevel, kReceiveLevel},
    {comm::ControlId::UsbTxLevel, kTransmitLevel},
};

constexpr float kRowGap = 8.0f;
constexpr float kLastRowGap = 12.0f;

// The next item starts `gap` points below the bottom of the last one.
void gap_below_last_item(float gap) {
  ImGui::SetCursorPosY(ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + gap);
}

}  // namespace

void draw_gains_window(const PanelContext& context, bool& open) {
  app::ControllerApp& app = context.app;
  for (const GainsRow& row : kRows) {
    const comm::RadioControl& control = comm::control(row.control);
    std::uint8_t value = comm::control_value(app, control);
    // The table's labels are string literals, so their text ends where a C string must.
    if (level_bar(control.label.data(), value, row.colour)) {
      comm::set_control_value(app, control, value);
      app.last_user_action = app::Clock::now();
      app.send_command(comm::control_command(row.control, value));
    }
    gap_below_last_item(&row == &kRows[std::size(kRows) - 1] ? kLastRowGap : kRowGap);
  }

  const char* close_label = "Fermer";
  const float button_width =
      ImGui::CalcTextSize(close_label).x + ImGui::GetStyle().FramePadding.x * 2.0f;
  ImGui::SetCursorPosX(ImGui::GetCursorPosX() +
                       (ImGui::GetContentRegionAvail().x - button_width) * 0.5f);
  if (ImGui::Button(close_label)) open = false;
}

}  // namespace veltrona::gui
