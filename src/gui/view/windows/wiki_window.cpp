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
  if (app.wiki_lines.text_size != app.wiki_text.size())
    app.wiki_lines = app::index_lines(app.wiki_text);
  const app::TextLines& lines = app.wiki_lines;

  // Only the lines in view are laid out; the scrolling area is sized for all of them. The font
  // is monospace, so the widest line's width is its character count times one advance.
  ImGui::PushFont(fonts.mono_13);
  const float line_height = ImGui::GetTextLineHeight();
  const float text_height = line_height * static_cast<float>(lines.starts.size());
  const float text_width = ImGui::CalcTextSize("M").x * static_cast<float>(lines.widest);
  const float area_height =
      std::min(350.0f, text_height + ImGui::GetStyle().WindowPadding.y * 2.0f);
  ImGui::SetNextWindowContentSize(ImVec2(text_width, 0.0f));
  ImGui::BeginChild("wiki_text", ImVec2(0.0f, area_height), false,
                    ImGuiWindowFlags_HorizontalScrollbar);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
  const char* text = app.wiki_text.c_str();
  ImGuiListClipper clipper;
  clipper.Begin(static_cast<int>(lines.starts.size()), line_height);
  while (clipper.Step()) {
    for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
      const auto index = static_cast<std::size_t>(row);
      const std::size_t begin = lines.starts[index];
      std::size_t end =
          index + 1 < lines.starts.size() ? lines.starts[index + 1] - 1 : app.wiki_text.size();
      if (end > begin && text[end - 1] == '\r') --end;
      ImGui::TextUnformatted(text + begin, text + end);
    }
  }
  clipper.End();
  ImGui::PopStyleVar();
  ImGui::EndChild();
  ImGui::PopFont();

  ImGui::Dummy(ImVec2(0.0f, 10.0f));
  if (ImGui::Button("Recharger info.txt")) {
    if (auto reloaded = app::reload_wiki_text(app.environment.info_txt())) {
      app.wiki_text = std::move(*reloaded);
      app.wiki_lines = app::index_lines(app.wiki_text);
    }
  }
  ImGui::SameLine();
  ImGui::AlignTextToFramePadding();
  ImGui::PushFont(fonts.italic_11);
  ImGui::TextColored(palette::kGreyText.vec4(),
                     "(Modifiez le fichier \"info.txt\" de l'application pour éditer ce texte)");
  ImGui::PopFont();
}

}  // namespace veltrona::gui
