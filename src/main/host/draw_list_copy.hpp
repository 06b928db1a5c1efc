// Putting rebuilt commands or indices back into a draw list. They are copied rather than
// swapped in: the list keeps the room Dear ImGui grew it to, which it would otherwise grow
// again, step by step, in the next frame.
#pragma once

#include <imgui.h>

#include <cstring>

namespace veltrona::host {

template <typename T>
void copy_into(ImVector<T>& to, const ImVector<T>& from) {
  to.resize(from.Size);
  if (from.Size > 0)
    std::memcpy(to.Data, from.Data, static_cast<std::size_t>(from.size_in_bytes()));
}

}  // namespace veltrona::host
