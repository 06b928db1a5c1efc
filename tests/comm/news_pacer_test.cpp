// When the worker wakes the window for news: a table of news arriving at given times and the
// wake-ups they give.
#include "veltrona/comm/news_pacer.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace veltrona::comm {
namespace {

using namespace std::chrono_literals;
using News = NewsPacer::News;

// News read at a moment, or none: the worker woke for something else (another poll falling due,
// a reply that changes nothing).
struct Arrival {
  int at_ms;
  std::optional<News> news;
};

struct PacingCase {
  std::string what;
  std::vector<Arrival> arrivals;
  std::vector<int> wakes_ms;  // when the worker, looking right after each arrival, wakes the window
};

// The worker looks after each delivery (its reply was read) and at every deadline it is given.
std::vector<int> wakes_for(const std::vector<Arrival>& arrivals) {
  NewsPacer pacer{40ms};
  const auto start = NewsPacer::Clock::time_point{} + 10s;
  std::vector<int> wakes;
  auto look = [&](NewsPacer::Clock::time_point now) {
    if (pacer.wake_now(now)) wakes.push_back(static_cast<int>((now - start) / 1ms));
  };
  for (std::size_t i = 0; i < arrivals.size(); ++i) {
    const auto now = start + std::chrono::milliseconds(arrivals[i].at_ms);
    if (arrivals[i].news) pacer.delivered(*arrivals[i].news, now);
    look(now);
    // Until the next arrival the worker looks again only at the deadline the pacer gives.
    const auto next = i + 1 < arrivals.size()
                          ? start + std::chrono::milliseconds(arrivals[i + 1].at_ms)
                          : start + 3s;
    const auto deadline = pacer.latest_look(next);
    if (deadline < next) look(deadline);
  }
  return wakes;
}

TEST(NewsPacer, MeterReadingsWakeTheWindowEveryOtherReadingAndOtherNewsEveryFrame) {
  const std::vector<PacingCase> cases = {
      {"an S-meter read every 40 ms is drawn every other reading",
       {{0, News::MeterReading},
        {40, News::MeterReading},
        {80, News::MeterReading},
        {120, News::MeterReading},
        {160, News::MeterReading}},
       {0, 80, 160}},
      {"readings are drawn as they arrive, not at the worker's wake-ups for other polls between",
       {{0, News::MeterReading},
        {40, News::MeterReading},
        {70, std::nullopt},
        {80, News::MeterReading},
        {120, News::MeterReading},
        {150, std::nullopt},
        {160, News::MeterReading}},
       {0, 80, 160}},
      {"a report that repeats the last of its kind goes with the next reading",
       {{0, News::MeterReading}, {50, News::Repeat}, {80, News::MeterReading}},
       {0, 80}},
      {"repeated reports alone, one every 150 ms, wake the window once a second",
       {{0, News::Repeat},
        {150, News::Repeat},
        {300, News::Repeat},
        {450, News::Repeat},
        {600, News::Repeat},
        {750, News::Repeat},
        {900, News::Repeat},
        {1050, News::Repeat},
        {1200, News::Repeat}},
       {0, 1040, 2080}},
      {"a frequency from the radio's dial is drawn at the news frame's pace, 33 ms",
       {{0, News::MeterReading}, {40, News::Other}, {80, News::Other}},
       {0, 40, 80}},
      {"a reading waiting when other news comes goes with it",
       {{0, News::MeterReading}, {40, News::MeterReading}, {50, News::Other}},
       {0, 50}},
      {"news within one frame of the last wake-up waits for a later look, not a wake of its own",
       {{0, News::Other}, {10, News::Other}, {60, News::MeterReading}},
       {0, 60}},
      {"alone, held news is woken for one meter period after it falls due at the latest",
       {{0, News::Other}, {10, News::Other}},
       {0, 73}},
      {"a lone meter reading held back is drawn 66 + 40 ms after the last wake-up at the latest",
       {{0, News::MeterReading}, {20, News::MeterReading}},
       {0, 106}},
  };
  for (const PacingCase& c : cases)
    EXPECT_EQ(wakes_for(c.arrivals), c.wakes_ms) << c.what;
}

// The S-meter read every 40 ms while the scope's sweeps come every `sweep_ms` from `first_sweep`
// on, for 600 ms.
std::vector<Arrival> readings_and_sweeps(int first_sweep, int sweep_ms) {
  std::vector<Arrival> arrivals;
  for (int t = 0; t < 600; t += 5) {
    if (t % 40 == 0) arrivals.push_back({t, News::MeterReading});
    if (t >= first_sweep && (t - first_sweep) % sweep_ms == 0) arrivals.push_back({t, News::Sweep});
  }
  return arrivals;
}

TEST(NewsPacer, WhileTheScopeStreamsReadingsGoWithItsSweeps) {
  const std::vector<PacingCase> cases = {
      // The first sweep waits for the news frame after the reading at 0; from the second on the
      // stream is known, and the readings between sweeps wake nothing.
      {"sweeps every 85 ms: a frame per sweep, the readings with them",
       readings_and_sweeps(5, 85),
       {0, 40, 90, 175, 260, 345, 430, 515, 687}},
      {"sweeps every 50 ms: a frame per sweep once they are in step with the frames",
       readings_and_sweeps(5, 50),
       {0, 40, 80, 120, 155, 205, 255, 305, 355, 405, 455, 505, 555, 727}},
      {"sweeps every 200 ms leave the meter its own frames, but for one due shortly before a sweep",
       readings_and_sweeps(5, 200),
       {0, 40, 120, 200, 240, 320, 405, 480, 652}},
      {"a sweep 10 ms overdue ends the stream: the meter has its own frames again",
       {{0, News::Sweep},
        {85, News::Sweep},
        {170, News::Sweep},
        {200, News::MeterReading},
        {240, News::MeterReading},
        {280, News::MeterReading},
        {320, News::MeterReading},
        {360, News::MeterReading},
        {400, News::MeterReading}},
       {0, 85, 170, 280, 360, 466}},
  };
  for (const PacingCase& c : cases)
    EXPECT_EQ(wakes_for(c.arrivals), c.wakes_ms) << c.what;
}

TEST(NewsPacer, NothingWaitingGivesNoDeadlineAndNoWake) {
  NewsPacer pacer{40ms};
  const auto now = NewsPacer::Clock::time_point{} + 10s;
  EXPECT_FALSE(pacer.waiting());
  EXPECT_FALSE(pacer.wake_now(now));
  EXPECT_EQ(pacer.latest_look(now + 1s), now + 1s);
  pacer.delivered(News::MeterReading, now);
  EXPECT_TRUE(pacer.waiting());
  EXPECT_TRUE(pacer.wake_now(now));
  EXPECT_FALSE(pacer.waiting());
}

}  // namespace
}  // namespace veltrona::comm
