// The interface sees the pointer only while GLFW says it is over the window (or a drag goes
// on): a focused window keeps getting positions from GLFW after the pointer has left it.
#include "host/pointer_presence.hpp"

#include <gtest/gtest.h>

namespace veltrona::host {
namespace {

TEST(PointerPresence, PositionOnlyWhileOverTheWindowOrDragging) {
  struct Case {
    const char* what;
    FramePointer backend;
    bool over_window;
    bool button_held;
    bool known;
  };
  const Case cases[] = {
      {"over the window", {true, 650, 300}, true, false, true},
      {"left the window to the left, window still focused", {true, -50, 300}, false, false, false},
      {"left to the right", {true, 1400, 300}, false, false, false},
      {"above the window", {true, 650, -20}, false, false, false},
      {"inside the rectangle but covered by another window", {true, 650, 300}, false, false, false},
      {"a drag past the edge keeps its position", {true, -50, 300}, false, true, true},
      {"backend has no position", {false, 0, 0}, true, false, false},
  };
  for (const Case& c : cases) {
    const FramePointer seen = pointer_for_frame(c.backend, c.over_window, c.button_held);
    EXPECT_EQ(seen.known, c.known) << c.what;
    if (c.known) {
      EXPECT_EQ(seen.x, c.backend.x) << c.what;
      EXPECT_EQ(seen.y, c.backend.y) << c.what;
    }
  }
}

}  // namespace
}  // namespace veltrona::host
