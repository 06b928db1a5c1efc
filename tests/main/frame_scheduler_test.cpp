// Frames run at once on request, when the earliest delay runs out, for a few frames after
// input, and never otherwise; requests may come from any thread.
#include "host/frame_scheduler.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace veltrona::host {
namespace {

using namespace std::chrono_literals;
using Clock = FrameScheduler::Clock;

// A scheduler past its first frame.
void drain(FrameScheduler& s, Clock::time_point now) {
  while (s.take_due(now)) {
  }
}

TEST(FrameScheduler, FirstFrameThenIdleWithoutLimit) {
  FrameScheduler s;
  const auto now = Clock::now();
  EXPECT_TRUE(s.take_due(now));
  EXPECT_FALSE(s.take_due(now));
  EXPECT_FALSE(s.sleep_budget(now).has_value()) << "nothing pending: sleep until an event";
}

TEST(FrameScheduler, ImmediateRequestGivesExactlyOneFrame) {
  FrameScheduler s;
  const auto t0 = Clock::now();
  drain(s, t0);
  const auto now = t0 + 1s;
  EXPECT_TRUE(s.request(0ms, now));
  EXPECT_EQ(s.sleep_budget(now), Clock::duration::zero());
  EXPECT_TRUE(s.take_due(now));
  EXPECT_FALSE(s.take_due(now + 1s));
}

TEST(FrameScheduler, RequestedFramesArePacedButInputIsNot) {
  FrameScheduler s;
  const auto t0 = Clock::now();
  drain(s, t0);
  // A burst of requests right after a frame: one frame, once the interval has passed.
  for (int i = 0; i < 10; ++i)
    s.request(0ms, t0 + 1ms);
  EXPECT_FALSE(s.take_due(t0 + 1ms));
  EXPECT_EQ(s.sleep_budget(t0 + 1ms), Clock::duration(FrameScheduler::kMinRequestedInterval - 1ms));
  EXPECT_TRUE(s.take_due(t0 + FrameScheduler::kMinRequestedInterval));
  EXPECT_FALSE(s.take_due(t0 + 1s));

  // Input is answered at once, and its frame serves a waiting request too.
  const auto t1 = t0 + 2s;
  s.request(0ms, t1);
  EXPECT_TRUE(s.take_due(t1));
  s.request(0ms, t1 + 1ms);
  s.note_input();
  int frames = 0;
  while (s.take_due(t1 + 2ms))
    ++frames;
  EXPECT_EQ(frames, FrameScheduler::kSettlingFrames);
  EXPECT_FALSE(s.take_due(t1 + 1s));
}

TEST(FrameScheduler, AnnouncedNewsWakesButIsNoFrame) {
  FrameScheduler s;
  const auto t0 = Clock::now();
  drain(s, t0);
  std::thread worker([&s] {
    for (int i = 0; i < 100; ++i)
      s.announce_news();
  });
  worker.join();
  EXPECT_TRUE(s.news_waiting());
  EXPECT_FALSE(s.take_due(t0 + 1s)) << "news alone runs no frame";
  EXPECT_TRUE(s.take_news());
  EXPECT_FALSE(s.take_news()) << "any number of announcements is taken in once";
  EXPECT_FALSE(s.sleep_budget(t0 + 1s).has_value());
}

TEST(FrameScheduler, EarliestDelayWinsAndFiresOnce) {
  FrameScheduler s;
  const auto t0 = Clock::now();
  drain(s, t0);
  EXPECT_TRUE(s.request(500ms, t0));
  EXPECT_TRUE(s.request(150ms, t0));
  EXPECT_FALSE(s.request(300ms, t0)) << "a later deadline changes nothing";
  EXPECT_EQ(s.sleep_budget(t0), Clock::duration(150ms));
  EXPECT_FALSE(s.take_due(t0 + 149ms));
  EXPECT_TRUE(s.take_due(t0 + 150ms));
  EXPECT_FALSE(s.take_due(t0 + 600ms)) << "the 300 and 500 ms requests were served by it";
  EXPECT_FALSE(s.sleep_budget(t0 + 600ms).has_value());
}

TEST(FrameScheduler, InputGivesTheSettlingFrames) {
  FrameScheduler s;
  const auto now = Clock::now();
  drain(s, now);
  s.note_input();
  int frames = 0;
  while (s.take_due(now))
    ++frames;
  EXPECT_EQ(frames, FrameScheduler::kSettlingFrames);
}

TEST(FrameScheduler, FramesAreSpacedByTheDisplaysRefresh) {
  FrameScheduler s;
  s.set_frame_interval(std::chrono::microseconds(16'667));  // a 60 Hz display
  const auto t0 = Clock::now();
  ASSERT_TRUE(s.take_due(t0));
  // A mouse drag: input before every frame, and requests from the worker between them. Over one
  // second at most one frame per refresh runs, and none of what was asked for is lost.
  int frames = 0;
  for (auto t = t0 + 1ms; t < t0 + 1s; t += 1ms) {
    s.note_input();
    s.request(0ms, t);
    if (s.take_due(t)) ++frames;
  }
  EXPECT_LE(frames, 60);
  EXPECT_GE(frames, 55);
  // What is pending waits for the pace, and the loop sleeps until then instead of spinning.
  auto frame_at = t0 + 1s;
  s.note_input();
  while (!s.take_due(frame_at))
    frame_at += 1ms;
  s.note_input();
  EXPECT_FALSE(s.due(frame_at + 1ms));
  const auto budget = s.sleep_budget(frame_at + 1ms);
  ASSERT_TRUE(budget.has_value());
  EXPECT_GT(*budget, Clock::duration::zero());
  EXPECT_LE(*budget, Clock::duration(16ms));
  EXPECT_TRUE(s.take_due(frame_at + 17ms));
}

TEST(FrameScheduler, RequestsFromManyThreadsKeepTheEarliest) {
  FrameScheduler s;
  const auto t0 = Clock::now();
  drain(s, t0);
  std::vector<std::thread> threads;
  for (int i = 1; i <= 8; ++i)
    threads.emplace_back([&s, t0, i] {
      for (int k = 0; k < 1000; ++k)
        s.request(std::chrono::milliseconds(10 * i + k % 7), t0);
    });
  for (auto& t : threads)
    t.join();
  EXPECT_EQ(s.sleep_budget(t0), Clock::duration(10ms));
}

}  // namespace
}  // namespace veltrona::host
