// The status strip: a borderless panel sized to its wrapped lines, at most a quarter of the
// window high (beyond that it scrolls), with every line whole in its tooltip.
#include "veltrona/gui/status_strip.hpp"

#include <imgui.h>

#include <algorithm>

#include "veltrona/bounded_text.hpp"
#include "veltrona/gui/palette.hpp"
#include "veltrona/gui/widgets/rgb.hpp"

namespace veltrona::gui {

namespace {
// Used both as the window padding and in the height sum, so the computed height matches what the
// window lays out.
const ImVec2 kPadding(8.0f, 4.0f);
}  // namespace

// Lines come in a fixed order: storage notice, then save failure, then status text. The first two
// are always shown as errors.
std::vector<StatusLine> status_lines(const app::ControllerApp& app) {
  std::vector<StatusLine> lines;
  if (!app.storage_notice.empty()) lines.push_back({app.storage_notice, true});
  // With retries pending the line reads, for example, "Réglages non enregistrés (<reason>) :
  // nouvel essai sous peu".
  if (const std::string failure = app.save_failure(); !failure.empty())
    lines.push_back({"Réglages non enregistrés (" + failure + ")" +
                         (app.save_retries() ? " : nouvel essai sous peu" : ""),
                     true});
  // The status text may carry words from outside (a lost link's reason, a server's answer).
  if (!app.status_text.empty())
    lines.push_back({bounded_text(app.status_text, kMaxStatusText), app.status_is_error,
                     bounded_text(app.status_tooltip(), kMaxOutsideText)});
  return lines;
}

float draw_status_strip(const PanelContext& context) {
  const std::vector<StatusLine> lines = status_lines(context.app);
  if (lines.empty()) return 0.0f;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // Text wraps inside the horizontal padding on both sides; the floor of 1 keeps the wrap width
  // positive on a zero-width display.
  const float wrap_width = std::max(1.0f, display.x - kPadding.x * 2.0f);
  float text_height = 0.0f;
  for (const StatusLine& line : lines)
    text_height += ImGui::CalcTextSize(line.text.c_str(), nullptr, false, wrap_width).y;
  // One item spacing between each pair of lines; `lines` is not empty here, so size() - 1 cannot
  // wrap.
  text_height += ImGui::GetStyle().ItemSpacing.y * static_cast<float>(lines.size() - 1);
  // Capped at a quarter of the display height: on an 800 px display the strip is at most 200 px
  // high, and taller text scrolls inside it.
  const float height = std::min(text_height + kPadding.y * 2.0f, display.y * 0.25f);

  ImGui::SetNextWindowPos(ImVec2(0.0f, display.y - height));
  ImGui::SetNextWindowSize(ImVec2(display.x, height));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, kPadding);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, Rgb{20, 20, 25}.vec4());
  // NoBringToFrontOnFocus keeps a click on the strip from raising it above other windows.
  ImGui::Begin("##status_strip", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoBringToFrontOnFocus);
  // The colour and the three style variables are popped right after Begin, which has already read
  // them, so they do not reach the strip's text or tooltips.
  ImGui::PopStyleColor();
  ImGui::PopStyleVar(3);
  ImGui::PushTextWrapPos(0.0f);
  for (const StatusLine& line : lines) {
    const Rgb colour = line.is_error ? palette::kWarning : palette::kStatusMessage;
    ImGui::PushStyleColor(ImGuiCol_Text, colour.vec4());
    // Passing the end pointer prints the text as it stands, with no format parsing, so a '%' in
    // outside text is shown literally.
    ImGui::TextUnformatted(line.text.c_str(), line.text.c_str() + line.text.size());
    ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) {
      ImGui::BeginTooltip();
      // Tooltips wrap at forty font sizes rather than the strip's width.
      ImGui::PushTextWrapPos(ImGui::GetFontSize() * 40.0f);
      ImGui::TextUnformatted(line.text.c_str(), line.text.c_str() + line.text.size());
      if (!line.detail.empty()) {
        ImGui::Separator();
        ImGui::TextUnformatted(line.detail.c_str(), line.detail.c_str() + line.detail.size());
      }
      ImGui::PopTextWrapPos();
      ImGui::EndTooltip();
    }
  }
  ImGui::PopTextWrapPos();
  ImGui::End();
  // The strip's height, or 0 when there are no lines and nothing is drawn.
  return height;
}

}  // namespace veltrona::gui
