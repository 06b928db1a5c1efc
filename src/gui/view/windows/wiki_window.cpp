// The mini-wiki: monospace text wrapped to the width of its scrolling area, a reload button and
// the editing hint.
#include "veltrona/gui/windows/wiki_window.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "veltrona/app/wiki_text.hpp"
#include "veltrona/gui/palette.hpp"

namespace veltrona::gui {

namespace {

// The widest glyph of the current font: a line whose bytes, each that wide, fit in the width
// takes one row without being measured.
float widest_advance() {
  const ImFont* font = ImGui::GetFont();
  float widest = font->FallbackAdvanceX;
  for (const float advance : font->IndexAdvanceX)
    widest = std::max(widest, advance);
  return widest * ImGui::GetFontSize() / font->FontSize;
}

struct LineRange {
  const char* begin;
  const char* end;
};

LineRange line_range(const std::string& text, const app::TextLines& lines, std::size_t index) {
  const std::size_t begin = lines.starts[index];
  std::size_t end = index + 1 < lines.starts.size() ? lines.starts[index + 1] - 1 : text.size();
  if (end > begin && text[end - 1] == '\r') --end;
  return {text.data() + begin, text.data() + end};
}

// The rows each line takes at `width`, as the toolkit's word wrapping lays them out.
void wrap_lines(const std::string& text, app::TextLines& lines, float width) {
  const float line_height = ImGui::GetTextLineHeight();
  const float unmeasured = width / widest_advance();
  lines.wrap_width = width;
  lines.first_rows.assign(1, 0);
  lines.first_rows.reserve(lines.starts.size() + 1);
  for (std::size_t index = 0; index < lines.starts.size(); ++index) {
    const LineRange line = line_range(text, lines, index);
    std::size_t rows = 1;
    if (static_cast<float>(line.end - line.begin) > unmeasured) {
      const float height = ImGui::CalcTextSize(line.begin, line.end, false, width).y;
      rows = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(height / line_height)));
    }
    lines.first_rows.push_back(lines.first_rows.back() + rows);
  }
}

// Lays out the lines in view, each wrapped at `width`, and makes the area as tall as all rows.
void draw_visible_lines(const std::string& text, const app::TextLines& lines, float width) {
  const float line_height = ImGui::GetTextLineHeight();
  const auto first_visible =
      static_cast<std::size_t>(std::max(0.0f, ImGui::GetScrollY()) / line_height);
  const auto end_visible = static_cast<std::size_t>(
      std::ceil((ImGui::GetScrollY() + ImGui::GetWindowHeight()) / line_height));
  const auto row_starts = lines.first_rows.begin();
  std::size_t index = static_cast<std::size_t>(
      std::upper_bound(row_starts, lines.first_rows.end() - 1, first_visible) - row_starts);
  index = index > 0 ? index - 1 : 0;
  const float left = ImGui::GetCursorPosX();
  ImGui::PushTextWrapPos(left + width);
  for (; index < lines.starts.size() && lines.first_rows[index] < end_visible; ++index) {
    const LineRange line = line_range(text, lines, index);
    ImGui::SetCursorPosY(static_cast<float>(lines.first_rows[index]) * line_height);
    ImGui::TextUnformatted(line.begin, line.end);
  }
  ImGui::PopTextWrapPos();
  ImGui::SetCursorPos(ImVec2(left, static_cast<float>(lines.first_rows.back()) * line_height));
  ImGui::Dummy(ImVec2(0.0f, 0.0f));
}

}  // namespace

void draw_wiki_window(const PanelContext& context, bool& open) {
  (void)open;
  app::ControllerApp& app = context.app;
  const Fonts& fonts = context.fonts;
  if (app.wiki_lines.text_size != app.wiki_text.size())
    app.wiki_lines = app::index_lines(app.wiki_text);
  app::TextLines& lines = app.wiki_lines;

  // Only the lines in view are laid out; the wrapped rows of every line are counted once per
  // text and width, so that the drawing costs the same for a 50 MB file as for ten lines.
  ImGui::PushFont(fonts.mono_13);
  const float line_height = ImGui::GetTextLineHeight();
  const std::size_t known_rows =
      lines.first_rows.empty() ? lines.starts.size() : lines.first_rows.back();
  const float area_height = std::min(
      350.0f, line_height * static_cast<float>(known_rows) + ImGui::GetStyle().WindowPadding.y * 2);
  ImGui::BeginChild("wiki_text", ImVec2(0.0f, area_height), false);
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(ImGui::GetStyle().ItemSpacing.x, 0.0f));
  const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);
  if (lines.first_rows.empty() || lines.wrap_width != width) {
    wrap_lines(app.wiki_text, lines, width);
    // The area's height follows the rows: one more frame shows it settled.
    if (lines.first_rows.back() != known_rows) app.environment.repaint.request_repaint();
  }
  draw_visible_lines(app.wiki_text, lines, width);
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
