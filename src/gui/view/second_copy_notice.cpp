// The second copy's notice: the whole window, the title in bold and the warning colour, the
// explanation wrapped to the width, the close button under it.
#include "veltrona/gui/second_copy_notice.hpp"

#include <imgui.h>

#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/theme.hpp"
#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

bool draw_second_copy_notice(const Fonts& fonts) {
  apply_theme(ImGui::GetStyle());
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(display);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24.0f, 24.0f));
  ImGui::Begin("##second_copy", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleVar();
  ImGui::PushFont(fonts.bold);
  ImGui::TextColored(palette::kWarning.vec4(), "%s", kSecondCopyTitle);
  ImGui::PopFont();
  ImGui::Dummy(ImVec2(0.0f, 8.0f));
  ImGui::PushTextWrapPos(0.0f);
  ImGui::TextUnformatted(kSecondCopyExplanation);
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0.0f, 8.0f));
  const bool close = ImGui::Button(kSecondCopyClose);
  ImGui::End();
  return close;
}

}  // namespace veltrona::gui
