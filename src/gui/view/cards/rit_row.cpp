// The RIT / XIT row: "RIT / XIT", the offset, then RIT, XIT and CLR at the right end.
#include "veltrona/gui/cards/rit_row.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "veltrona/app/rit.hpp"
#include "veltrona/app/vfo_rows.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/frame.hpp"
#include "veltrona/gui/widgets/layout.hpp"
#include "veltrona/gui/widgets/panel_button.hpp"

namespace veltrona::gui {

namespace {

constexpr FrameLook kRowLook{8.0f, 4.0f, 4.0f, 1.0f, Rgb{45, 45, 50}, Rgb{18, 18, 22}};
constexpr float kButtonHeight = 20.0f;
constexpr float kButtonWidth = 38.0f;
constexpr float kButtonGap = 4.0f;

}  // namespace

void draw_rit_row(const PanelContext& context, float width) {
  app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  const bool moved = app.rit.rit_on || app.rit.xit_on;
  {
    const Frame row("##rit_row", kRowLook, width);
    const float buttons = 3.0f * kButtonWidth + 2.0f * kButtonGap;
    ImGui::AlignTextToFramePadding();
    ImGui::PushFont(fonts.bold_12);
    ImGui::TextColored(palette::kGreyText.vec4(), "RIT / XIT");
    ImGui::PopFont();
    same_line_gap(8.0f);
    ImGui::PushFont(fonts.bold_13);
    ImGui::TextColored((moved ? palette::kWhite : palette::kGreyText).vec4(), "%s",
                       app::rit_offset_text(app.rit.offset_hz).c_str());
    ImGui::PopFont();
    // The buttons keep to the right end, or go on a line of their own where the row is narrow.
    ImGui::SameLine(0.0f, 0.0f);
    const float room = ImGui::GetContentRegionAvail().x;
    if (room >= buttons + 8.0f) {
      ImGui::SameLine(0.0f, room - buttons);
    } else {
      vertical_gap(4.0f);
    }
    if (panel_button("RIT", app.rit.rit_on, kRitActive, kButtonWidth, kButtonHeight, fonts))
      app::set_rit(app, !app.rit.rit_on);
    ImGui::SameLine(0.0f, kButtonGap);
    if (panel_button("XIT", app.rit.xit_on, kRitActive, kButtonWidth, kButtonHeight, fonts))
      app::set_xit(app, !app.rit.xit_on);
    ImGui::SameLine(0.0f, kButtonGap);
    if (panel_button("CLR##rit", false, kRitActive, kButtonWidth, kButtonHeight, fonts))
      app::set_rit_offset(app, 0);
  }
  if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem)) return;
  ImGuiIO& io = ImGui::GetIO();
  if (io.MouseWheel > 0.0f) app::nudge_rit_offset(app, 1);
  if (io.MouseWheel < 0.0f) app::nudge_rit_offset(app, -1);
  // Taken here: the frame's wheel tuning (over the VFO card) must not move the frequency too.
  io.MouseWheel = 0.0f;
}

void vfo_role_tag(const PanelContext& context, std::uint8_t vfo) {
  const std::string role = app::vfo_role_text(context.app, vfo);
  if (role.empty()) return;
  ImGui::SameLine();
  ImGui::PushFont(context.fonts.bold_11);
  ImGui::TextColored(kRitActive.vec4(), "%s", role.c_str());
  ImGui::PopFont();
}

}  // namespace veltrona::gui
