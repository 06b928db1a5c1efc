// A Dear ImGui context without a window for benchmarks: 1300 x 900 points, the program's fonts,
// the pointer resting in the middle, frames run one after the other on demand. It counts what
// Dear ImGui allocates, so that a frame that grows its buffers anew each time shows.
#pragma once

#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cstdint>
#include <functional>

#include "support/imgui_allocations.hpp"
#include "veltrona/gui/fonts.hpp"

namespace veltrona::bench {

class HeadlessContext {
 public:
  explicit HeadlessContext(ImVec2 display = ImVec2(1300, 900));
  ~HeadlessContext();
  HeadlessContext(const HeadlessContext&) = delete;
  HeadlessContext& operator=(const HeadlessContext&) = delete;

  const gui::Fonts& fonts() const { return fonts_; }

  // One frame: NewFrame, `body`, Render. Gives the frame's draw data (valid until the next).
  const ImDrawData& frame(const std::function<void()>& body);
  // `count` frames of `body`, so that windows sized from their last frame have settled; gives
  // the last one's draw data.
  const ImDrawData& settled_frame(const std::function<void()>& body, int count = 3);
  // Allocations made through Dear ImGui since the context was created.
  std::uint64_t allocations() const { return allocations_.count(); }

 private:
  // First, so that it counts from the start and goes last.
  testing::ImGuiAllocations allocations_;
  ImFontAtlas atlas_;
  gui::Fonts fonts_;
  ImGuiContext* context_ = nullptr;
};

// Sets the benchmark's counter `allocs_per_frame` from what `ui` allocated over the `frames`
// frames since it held `before` allocations.
void count_allocations(benchmark::State& state, const HeadlessContext& ui, std::uint64_t before,
                       std::int64_t frames);

// `content` inside one undecorated window covering the whole display.
void in_full_window(const std::function<void()>& content);

}  // namespace veltrona::bench
