// The benchmarks' windowless context.
#include "support/headless_context.hpp"

namespace veltrona::bench {

// The fonts are built into atlas_ before the context is created over it, so the context draws with
// this object's atlas. A null IniFilename stops Dear ImGui from reading or writing an ini file,
// and the fixed 1/60 s step makes every frame alike.
HeadlessContext::HeadlessContext(ImVec2 display) {
  fonts_ = gui::build_fonts(atlas_, gui::locate_font_files()).fonts;
  context_ = ImGui::CreateContext(&atlas_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.DisplaySize = display;
  io.DeltaTime = 1.0f / 60.0f;
  io.MousePos = ImVec2(display.x / 2, display.y / 2);
}

HeadlessContext::~HeadlessContext() {
  ImGui::DestroyContext(context_);
}

const ImDrawData& HeadlessContext::frame(const std::function<void()>& body) {
  ImGui::NewFrame();
  body();
  ImGui::Render();
  return *ImGui::GetDrawData();
}

// Runs count − 1 frames and drops their draw data, then runs one more and returns its data; a
// count of 1 or less runs a single frame.
const ImDrawData& HeadlessContext::settled_frame(const std::function<void()>& body, int count) {
  for (int i = 1; i < count; ++i)
    frame(body);
  return frame(body);
}

void count_allocations(benchmark::State& state, const HeadlessContext& ui, std::uint64_t before,
                       std::int64_t frames) {
  // With no frames there is nothing to divide by, so the counter is left unset.
  if (frames <= 0) return;
  state.counters["allocs_per_frame"] =
      static_cast<double>(ui.allocations() - before) / static_cast<double>(frames);
}

void in_full_window(const std::function<void()>& content) {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("Bench", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
  content();
  ImGui::End();
}

}  // namespace veltrona::bench
