// The mini-wiki: monospace text in a scrolling area, a reload button and the editing hint.
#include "veltrona/gui/windows/wiki_window.hpp"

#include <imgui.h>

#include <algorithm>

#include "veltrona/app/wiki_text.hpp"
#include "veltrona/gui/palette.hpp"

namespace veltrona::gui {

void draw_wiki_window(const PanelContext& context, bool& open) {
  (void)open;
  app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  ImGui::PushFont(fonts.mono_13);
  const float text_height = ImGui::CalcTextSize(app.wiki_text.c_str()).y;
  const float area_height =
      std::min(350.0f, text_height + ImGui::GetStyle().WindowPadding.y * 2.0f);
  ImGui::BeginChild("wiki_text", ImVec2(0.0f, area_height), false,
                    ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::TextUnformatted(app.wiki_text.c_str(), app.wiki_text.c_str() + app.wiki_text.size());
  ImGui::EndChild();
  ImGui::PopFont();

  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  if (ImGui::Button("Recharger info.txt")) {
    if (auto text = app::reload_wiki_text(app.environment.info_txt()))
      app.wiki_text = std::move(*text);
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ImGui::PushFont(fonts.italic_11);
  ImGui::TextColored(palette::kGreyText.vec4(),
                     "(Modifiez le fichier \"info.txt\" de l'application pour éditer ce texte)");
  ImGui::PopFont();
}

}  // namespace veltrona::gui
