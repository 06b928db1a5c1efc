// The top bar, laid out like a line of text: items keep their order and the row wraps where the
// next one does not fit, so that at any window width every button stays whole and clickable.
// Every item is centred vertically on its row; the connection group (lamp, status and the
// connection buttons against the right edge) keeps to one row.
#include "veltrona/gui/top_bar.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "veltrona/comm/port_names.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/version.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"
#include "veltrona/gui/widgets/rgb.hpp"
#include "veltrona/gui/windows/floating_windows.hpp"

namespace veltrona::gui {

namespace {

using palette::kOffline;
using palette::kOnline;
using palette::kPowerOff;

constexpr float kSeparatorSpacing = 6.0f;
constexpr float kSeparatorWidth = kSeparatorSpacing * 2.0f + 1.0f;
constexpr float kLampSize = 14.0f;
constexpr float kLampGap = 2.0f;
constexpr float kPowerButtonWidth = 85.0f;
constexpr float kPowerButtonHeight = 22.0f;
// The room the status keeps before the connection buttons when deciding whether the group fits
// on a row; a longer status is cut there and shown whole in its tooltip.
constexpr float kStatusRoom = 160.0f;

// Rows of the bar, filled left to right; an item that does not fit in the rest of the row starts
// the next one (unless it is the first of its row).
class RowFlow {
 public:
  RowFlow(ImVec2 origin, float right, float row_height)
      : left_(origin.x), right_(right), row_height_(row_height), x_(origin.x), top_(origin.y) {}

  // Where an item `width` wide goes, after a separator when it shares a row with the item before.
  ImVec2 place(float width) {
    if (!row_empty_ && x_ + kSeparatorWidth + width > right_) {
      x_ = left_;
      top_ += row_height_ + ImGui::GetStyle().ItemSpacing.y;
      row_empty_ = true;
    }
    if (!row_empty_) {
      separator(x_ + kSeparatorSpacing);
      x_ += kSeparatorWidth;
    }
    const ImVec2 at(x_, top_);
    x_ += width;
    row_empty_ = false;
    return at;
  }
  // The top left corner for an item `height` high, centred on the row that starts at `at`.
  ImVec2 centred(ImVec2 at, float height) const {
    return ImVec2(at.x, at.y + (row_height_ - height) * 0.5f);
  }
  float right() const { return right_; }
  float row_height() const { return row_height_; }
  float bottom() const { return top_ + row_height_; }

 private:
  void separator(float x) const {
    ImGui::GetWindowDrawList()->AddLine(ImVec2(x, top_), ImVec2(x, top_ + row_height_),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
  }

  float left_;
  float right_;
  float row_height_;
  float x_;
  float top_;
  bool row_empty_ = true;
};

float plain_button_width(const char* label) {
  return ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2.0f;
}

bool plain_button(const RowFlow& flow, ImVec2 at, const char* label) {
  ImGui::SetCursorScreenPos(flow.centred(at, ImGui::GetFrameHeight()));
  return ImGui::Button(label);
}

void draw_lamp(const RowFlow& flow, ImVec2 at, bool connected) {
  const ImVec2 origin = flow.centred(at, kLampSize);
  ImGui::SetCursorScreenPos(origin);
  ImGui::Dummy(ImVec2(kLampSize, kLampSize));
  const ImVec2 centre(origin.x + kLampSize * 0.5f, origin.y + kLampSize * 0.5f);
  const Rgb state = connected ? kOnline : kOffline;
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddCircleFilled(centre, 6.5f, state.packed(40));
  draw->AddCircleFilled(centre, 4.0f, state.packed());
  draw->AddCircle(centre, 4.0f, Rgb{30, 30, 35}.packed(), 0, 1.0f);
}

// A failed connection: one line on the standard error stream, and the same text in the status
// strip, where an operator without a console sees it.
void report_failure(app::ControllerApp& app, const Status& result) {
  if (result) return;
  std::fprintf(stderr, "%s\n", result.error().c_str());
  app.note_connection_failure(result);
}

const char* plain_button_label(bool connected) {
  return connected ? " Déconnecter " : " Connecter le Transceiver ";
}

float connection_buttons_width(bool connected) {
  return kPowerButtonWidth + kSeparatorWidth + plain_button_width(plain_button_label(connected));
}

// Left to right from `left`, ending at the right edge: the power button, a separator, then the
// plain button outermost.
void draw_connection_buttons(app::ControllerApp& app, const Fonts& fonts, const RowFlow& flow,
                             ImVec2 row, float left, bool connected) {
  ImGui::SetCursorScreenPos(flow.centred(ImVec2(left, row.y), kPowerButtonHeight));
  const bool power = connected ? panel_button("⏻ Éteindre", true, kOnline, kPowerButtonWidth,
                                              kPowerButtonHeight, fonts)
                               : panel_button("⏻ Allumer", false, kPowerOff, kPowerButtonWidth,
                                              kPowerButtonHeight, fonts);
  const float separator_x = left + kPowerButtonWidth + kSeparatorSpacing;
  ImGui::GetWindowDrawList()->AddLine(ImVec2(separator_x, row.y),
                                      ImVec2(separator_x, row.y + flow.row_height()),
                                      ImGui::GetColorU32(ImGuiCol_Separator));
  // While the program tries to get a lost radio back, "Déconnecter" ends the attempts.
  const bool link_wanted = connected || app::reconnecting(app);
  const bool plain = plain_button(flow, ImVec2(left + kPowerButtonWidth + kSeparatorWidth, row.y),
                                  plain_button_label(link_wanted));
  if (connected) {
    if (power) app.power_off();
  } else {
    if (power) report_failure(app, app.power_on());
  }
  if (plain) {
    if (link_wanted) {
      app.stop_link();
    } else {
      report_failure(app, app.start_link());
    }
  }
}

}  // namespace

std::string connection_status_text(const app::ControllerApp& app) {
  // A stable port name is told by the radio it leads to (the whole path is long).
  const std::string port = comm::port_label(app.port_name);
  if (app.connected()) return "ONLINE (" + port + " @ " + std::to_string(app.baud_rate) + " bauds)";
  return "OFFLINE (Prêt sur " + port + ")";
}

void draw_top_bar(const PanelContext& context) {
  app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
  RowFlow flow(ImGui::GetCursorScreenPos(), right,
               std::max(ImGui::GetFrameHeight(), kPowerButtonHeight));

  const std::span<const FloatingWindow> windows = floating_windows();
  for (int position = 0; position < static_cast<int>(windows.size()); ++position) {
    for (const FloatingWindow& window : windows) {
      if (window.button_position != position) continue;
      bool& flag = window.flag(app);
      const ImVec2 at = flow.place(plain_button_width(window.button_label));
      if (plain_button(flow, at, window.button_label)) flag = !flag;
    }
  }

  char version[32];
  std::snprintf(version, sizeof version, "v%.*s", static_cast<int>(kVersion.size()),
                kVersion.data());
  const ImVec2 version_at = flow.place(ImGui::CalcTextSize(version).x);
  ImGui::SetCursorScreenPos(flow.centred(version_at, ImGui::GetTextLineHeight()));
  ImGui::TextColored(palette::kVersionText.vec4(), "%s", version);

  // The state tested below is the one the lamp and label show, before any button acts.
  const bool connected = app.connected();
  const std::string status = connection_status_text(app);
  ImGui::PushFont(fonts.bold);
  const float status_width = ImGui::CalcTextSize(status.c_str()).x;
  const float status_height = ImGui::GetTextLineHeight();
  ImGui::PopFont();
  const float buttons_width = connection_buttons_width(connected || app::reconnecting(app));
  const float group_width = kLampSize + kLampGap + std::min(status_width, kStatusRoom) +
                            kSeparatorSpacing + buttons_width;
  const ImVec2 group_at = flow.place(group_width);
  draw_lamp(flow, group_at, connected);

  // The buttons end at the right edge; the status between the lamp and them is cut where they
  // begin (a long port name), and shown whole in a tooltip.
  const float buttons_left =
      std::max(group_at.x + group_width - buttons_width, flow.right() - buttons_width);
  const ImVec2 status_at =
      flow.centred(ImVec2(group_at.x + kLampSize + kLampGap, group_at.y), status_height);
  const ImVec2 status_end(buttons_left - kSeparatorSpacing, status_at.y + status_height);
  ImGui::PushClipRect(status_at, status_end, true);
  ImGui::SetCursorScreenPos(status_at);
  ImGui::PushFont(fonts.bold);
  ImGui::TextColored((connected ? palette::kConnectedStatus : palette::kDisconnectedStatus).vec4(),
                     "%s", status.c_str());
  ImGui::PopFont();
  ImGui::PopClipRect();
  if (ImGui::IsMouseHoveringRect(status_at, status_end)) ImGui::SetTooltip("%s", status.c_str());

  draw_connection_buttons(app, fonts, flow, group_at, buttons_left, connected);

  // The bar ends below its last row.
  ImGui::SetCursorScreenPos(
      ImVec2(ImGui::GetWindowPos().x + ImGui::GetStyle().WindowPadding.x, flow.bottom()));
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

}  // namespace veltrona::gui
