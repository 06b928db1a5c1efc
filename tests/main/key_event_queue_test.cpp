// Keys reach Dear ImGui one transition per key per frame, in order, so that no press is lost.
#include "host/key_event_queue.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace veltrona::host {
namespace {

constexpr int kSpace = 32;
constexpr int kCtrl = 341;
constexpr int kC = 67;

// The frames' views of the watched keys, one string per frame: "S" space down, "C" ctrl down,
// "c" C down.
std::vector<std::string> frames_seen(KeyEventQueue& queue, int frames) {
  std::array<bool, 512> keys{};
  std::vector<std::string> seen;
  for (int i = 0; i < frames; ++i) {
    queue.feed(keys.data(), keys.size());
    std::string state;
    if (keys[kSpace]) state += 'S';
    if (keys[kCtrl]) state += 'C';
    if (keys[kC]) state += 'c';
    seen.push_back(state);
  }
  return seen;
}

TEST(KeyEventQueue, FeedsOneTransitionPerKeyPerFrameInArrivalOrder) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, bool>> events;
    std::vector<std::string> frames;
  };
  const Case cases[] = {
      {"tap between two frames: down for one frame", {{kSpace, true}, {kSpace, false}}, {"S", ""}},
      {"two taps: two separate presses",
       {{kSpace, true}, {kSpace, false}, {kSpace, true}, {kSpace, false}},
       {"S", "", "S", ""}},
      {"ctrl+c tapped: c is seen with ctrl held",
       {{kCtrl, true}, {kC, true}, {kC, false}, {kCtrl, false}},
       {"Cc", ""}},
      {"repeated press changes nothing", {{kSpace, true}, {kSpace, true}}, {"S", "S"}},
      {"release of a key never pressed is dropped", {{kSpace, false}, {kC, true}}, {"c", "c"}},
      {"keys outside the array are dropped", {{-1, true}, {9999, true}, {kSpace, true}}, {"S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyEventQueue queue;
    for (auto [key, down] : c.events)
      queue.push(key, down);
    EXPECT_EQ(frames_seen(queue, static_cast<int>(c.frames.size())), c.frames);
    EXPECT_FALSE(queue.pending());
  }
}

TEST(KeyEventQueue, ReportsWhatIsLeftForTheNextFrameAndForgetsOnClear) {
  KeyEventQueue queue;
  std::array<bool, 512> keys{};
  queue.push(kSpace, true);
  queue.push(kSpace, false);
  EXPECT_TRUE(queue.feed(keys.data(), keys.size()));
  EXPECT_TRUE(keys[kSpace]);
  queue.clear();  // focus lost: Dear ImGui has already released every key
  EXPECT_FALSE(queue.pending());
  EXPECT_FALSE(queue.feed(keys.data(), keys.size()));
}

}  // namespace
}  // namespace veltrona::host
