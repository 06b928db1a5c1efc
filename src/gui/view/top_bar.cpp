// The top bar row, left to right; the connection buttons are laid out from the right edge.
#include "veltrona/gui/top_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/version.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/rgb.hpp"
#include "veltrona/gui/windows/floating_windows.hpp"

namespace veltrona::gui {

namespace {

constexpr float kSeparatorSpacing = 6.0f;
using palette::kOffline;
using palette::kOnline;
using palette::kPowerOff;

void draw_lamp(bool connected) {
  const ImVec2 size(14.0f, 14.0f);
  const ImVec2 origin = ImGui::GetCursorScreenPos();
  const float centre_y = ImGui::GetFrameHeight() * 0.5f;
  ImGui::Dummy(ImVec2(size.x, ImGui::GetFrameHeight()));
  const ImVec2 centre(origin.x + size.x * 0.5f, origin.y + centre_y);
  const Rgb state = connected ? kOnline : kOffline;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddCircleFilled(centre, 6.5f, state.packed(40));
  draw->AddCircleFilled(centre, 4.0f, state.packed());
  draw->AddCircle(centre, 4.0f, Rgb{30, 30, 35}.packed(), 0, 1.0f);
}

// A failed connection: one line on the standard error stream, and the same text in the top
// bar's status, where an operator without a console sees it.
void report_failure(app::ControllerApp& app, const Status& result) {
  if (result) return;
  std::fprintf(stderr, "%s\n", result.error().c_str());
  app.status_text = result.error();
}

float plain_button_width(const char* label) {
  return ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

constexpr float kPowerButtonWidth = 85.0f;

const char* plain_button_label(bool connected) {
  return connected ? " Déconnecter " : " Connecter le Transceiver ";
}

// Where the connection buttons start, in window coordinates: they end at the right edge.
float connection_buttons_left(bool connected) {
  const float total = kPowerButtonWidth + kSeparatorSpacing * 2.0f + 1.0f +
                      plain_button_width(plain_button_label(connected));
  return ImGui::GetWindowContentRegionMax().x - total;
}

// Right to left from the window's edge: the plain button outermost, then a separator, then
// the power button.
void draw_connection_buttons(app::ControllerApp& app, const Fonts& fonts, bool connected,
                             float left) {
  const char* plain_label = plain_button_label(connected);
  const float power_width = kPowerButtonWidth;
  ImGui::SameLine(left);

  if (connected) {
    if (panel_button("⏻ Éteindre", true, kOnline, power_width, 22.0f, fonts)) app.power_off();
    vertical_separator(kSeparatorSpacing);
    if (ImGui::Button(plain_label)) app.stop_link();
  } else {
    if (panel_button("⏻ Allumer", false, kPowerOff, power_width, 22.0f, fonts))
      report_failure(app, app.power_on());
    vertical_separator(kSeparatorSpacing);
    if (ImGui::Button(plain_label)) report_failure(app, app.start_link());
  }
}

}  // namespace

std::string connection_status_text(const app::ControllerApp& app) {
  if (app.connected())
    return "ONLINE (" + app.port_name + " @ " + std::to_string(app.baud_rate) + " bauds)";
  return "OFFLINE (Prêt sur " + app.port_name + ")";
}

void draw_top_bar(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  const std::span<const FloatingWindow> windows = floating_windows();
  for (int position = 0; position < static_cast<int>(windows.size()); ++position) {
    for (const FloatingWindow& window : windows) {
      if (window.button_position != position) continue;
      bool& flag = window.flag(app);
      if (ImGui::Button(window.button_label)) flag = !flag;
      vertical_separator(kSeparatorSpacing);
    }
  }

  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(palette::kVersionText.vec4(), "v%.*s", static_cast<int>(kVersion.size()),
                     kVersion.data());
  vertical_separator(kSeparatorSpacing);

  // The state tested below is the one the lamp and label show, before any button acts.
  const bool connected = app.connected();
  draw_lamp(connected);
  ImGui::SameLine(0.0f, 2.0f);

  // The buttons keep their place at the right edge; the label between the lamp and them is cut
  // where the buttons begin (a long port name, a narrow window), and shown whole in a tooltip.
  const float window_x = ImGui::GetWindowPos().x;
  const float buttons_left = std::max(ImGui::GetCursorPosX(), connection_buttons_left(connected));
  const ImVec2 texts_origin = ImGui::GetCursorScreenPos();
  const ImVec2 texts_end(window_x + buttons_left - kSeparatorSpacing,
                         texts_origin.y + ImGui::GetFrameHeight());
  ImGui::PushClipRect(texts_origin, texts_end, true);
  ImGui::AlignTextToFramePadding();
  ImGui::PushFont(fonts.bold);
  const std::string status = connection_status_text(app);
  ImGui::TextColored((connected ? palette::kConnectedStatus : palette::kDisconnectedStatus).vec4(),
                     "%s", status.c_str());
  ImGui::PopFont();
  ImGui::PopClipRect();
  // The status messages have the strip at the bottom of the window.
  if (ImGui::IsMouseHoveringRect(texts_origin, texts_end)) ImGui::SetTooltip("%s", status.c_str());

  draw_connection_buttons(app, fonts, connected, buttons_left);
}

}  // namespace veltrona::gui
