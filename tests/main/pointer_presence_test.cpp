// The interface sees the pointer only while it is over the window (or a drag goes on): a
// focused window keeps getting positions from GLFW after the pointer has left it. What the
// callbacks told stands in for the window system's answers, except where a frame asks.
#include "host/pointer_presence.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace veltrona::host {
namespace {

// The cases expect pointer_for_frame to keep the backend's position only when the backend has one
// and either the window system says the pointer is over the window or a button is held. So a drag
// at x -50 keeps its coordinates, while an over-window case with no backend position stays
// unknown.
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
    // When a position is known, it must pass through with x and y unchanged; an unknown one has
    // its coordinates left unchecked.
    const FramePointer seen = pointer_for_frame(c.backend, c.over_window, c.button_held);
    EXPECT_EQ(seen.known, c.known) << c.what;
    if (c.known) {
      EXPECT_EQ(seen.x, c.backend.x) << c.what;
      EXPECT_EQ(seen.y, c.backend.y) << c.what;
    }
  }
}

// The tracker is fed what GLFW's callbacks say, in order, then asked for a frame.
TEST(PointerTracker, FramesSeeWhatTheCallbacksToldAndTheWindowSystemsAnswerWhereAsked) {
  // Each step replays one GLFW callback on the tracker: Move uses x and y, Cross uses entered
  // (false when omitted, meaning the pointer left), and Press and Release act on button 0 only.
  struct Step {
    enum Kind { Move, Cross, Press, Release } kind;
    float x = 0.0f, y = 0.0f;
    bool entered = false;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    // asked stands in for the answer a frame gets from the window system; nullopt means nothing
    // was asked, so the callbacks alone decide.
    std::optional<bool> asked;
    bool known;
    bool left_down;
  };
  using S = Step;
  // In the covered case the last crossing said entered, yet asked false overrides it and the
  // position is unknown. In the last case no crossing arrived, and asked true by itself makes the
  // moved position known.
  const Case cases[] = {
      {"entered and moved", {{S::Cross, 0, 0, true}, {S::Move, 40, 50}}, std::nullopt, true, false},
      {"moved, then left",
       {{S::Cross, 0, 0, true}, {S::Move, 40, 50}, {S::Cross}},
       std::nullopt,
       false,
       false},
      {"never any position", {{S::Cross, 0, 0, true}}, std::nullopt, false, false},
      {"a drag goes past the edge",
       {{S::Cross, 0, 0, true}, {S::Move, 40, 50}, {S::Press}, {S::Cross}, {S::Move, -30, 50}},
       std::nullopt,
       true,
       true},
      {"a click shorter than a frame is seen held",
       {{S::Cross, 0, 0, true}, {S::Move, 40, 50}, {S::Press}, {S::Release}},
       std::nullopt,
       true,
       true},
      {"covered by another window with no crossing seen: the answer asked decides",
       {{S::Cross, 0, 0, true}, {S::Move, 40, 50}},
       false,
       false,
       false},
      {"the answer asked says over the window", {{S::Move, 40, 50}}, true, true, false},
  };
  for (const Case& c : cases) {
    PointerTracker tracker;
    for (const Step& step : c.steps) {
      switch (step.kind) {
        case S::Move:
          tracker.moved(step.x, step.y);
          break;
        case S::Cross:
          tracker.crossed(step.entered);
          break;
        case S::Press:
          tracker.button(0, true);
          break;
        case S::Release:
          tracker.button(0, false);
          break;
      }
    }
    // A press and release both falling between two frames still shows down[0] true, so a click
    // shorter than a frame is not lost.
    const PointerTracker::Frame frame = tracker.frame(c.asked);
    EXPECT_EQ(frame.pointer.known, c.known) << c.what;
    EXPECT_EQ(frame.down[0], c.left_down) << c.what;
  }
}

// A press is latched for exactly one frame. Button 1, pressed and released, is down in the first
// frame and up in the second; button 0 stays down until its release.
TEST(PointerTracker, APressIsSeenOnceAndAHeldButtonStaysDown) {
  PointerTracker tracker;
  tracker.crossed(true);
  tracker.moved(10, 10);
  tracker.button(1, true);
  tracker.button(1, false);
  tracker.button(0, true);
  tracker.button(7, true);  // beyond the buttons the interface knows: ignored
  PointerTracker::Frame first = tracker.frame(std::nullopt);
  EXPECT_TRUE(first.down[0]);
  EXPECT_TRUE(first.down[1]);
  PointerTracker::Frame second = tracker.frame(std::nullopt);
  EXPECT_TRUE(second.down[0]);
  EXPECT_FALSE(second.down[1]);
  tracker.button(0, false);
  EXPECT_FALSE(tracker.frame(std::nullopt).down[0]);
}

}  // namespace
}  // namespace veltrona::host
