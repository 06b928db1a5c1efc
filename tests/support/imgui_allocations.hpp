// Counts what Dear ImGui allocates while the counter lives, for tests and benchmarks that show
// a frame growing its buffers anew each time. Dear ImGui's own allocator is malloc and free
// too, so memory taken before may be given back through these and the other way round.
#pragma once

#include <imgui.h>

#include <cstdint>
#include <cstdlib>

namespace veltrona::testing {

class ImGuiAllocations {
 public:
  ImGuiAllocations() {
    ImGui::GetAllocatorFunctions(&alloc_, &free_, &user_data_);
    ImGui::SetAllocatorFunctions(
        [](std::size_t size, void* count) {
          ++*static_cast<std::uint64_t*>(count);
          return std::malloc(size);
        },
        [](void* memory, void*) { std::free(memory); }, &count_);
  }
  ~ImGuiAllocations() { ImGui::SetAllocatorFunctions(alloc_, free_, user_data_); }
  ImGuiAllocations(const ImGuiAllocations&) = delete;
  ImGuiAllocations& operator=(const ImGuiAllocations&) = delete;

  std::uint64_t count() const { return count_; }

 private:
  std::uint64_t count_ = 0;
  ImGuiMemAllocFunc alloc_ = nullptr;
  ImGuiMemFreeFunc free_ = nullptr;
  void* user_data_ = nullptr;
};

}  // namespace veltrona::testing
