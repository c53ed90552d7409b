/*
 * Drives Timer against a VirtualClock whose simulated milliseconds move only through run_for and
 * pump, so each test can assert exact tick times. The tests fix when a started timer fires, that
 * start on a running timer keeps its count while stop then start restarts it, that a tick blocked
 * in a nested pump is never re-entered and skips what it missed, that events due at one instant
 * keep the order they were set up in, and that end_program makes every nested pump loop return.
 */
#include "form/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "test_support/virtual_clock.h"

namespace vlt {
namespace {

// Each tick records the simulated time it ran at, so a test compares whole sequences of times.
struct VirtualTime : ::testing::Test {
  VirtualClock clock;
  std::vector<std::int64_t> ticks;
  void record(Timer& t) {
    t.on_tick = [this] { ticks.push_back(clock.now_ms()); };
  }
};

// The run includes its last instant: the tick due at exactly 2000 is dispatched.
TEST_F(VirtualTime, PeriodicTimerTicksEveryInterval) {
  Timer t(clock, "t", 500);
  record(t);
  t.start();
  clock.run_for(2000);
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{500, 1000, 1500, 2000}));
}

// The second start at 600 leaves the first due time in place, so only 1000 fires; the next, at
// 2000, lies past the 1200 run.
TEST_F(VirtualTime, StartingARunningTimerDoesNotRestartItsCount) {
  Timer t(clock, "t", 1000);
  record(t);
  t.start();
  clock.run_for(600);
  t.start();
  clock.run_for(600);
  EXPECT_EQ(ticks, std::vector<std::int64_t>{1000});
}

// The restart at 600 moves the due time to 1600, which the 1800 run reaches; the old 1000 never
// fires.
TEST_F(VirtualTime, StopThenStartRestartsTheCount) {
  Timer t(clock, "t", 1000);
  record(t);
  t.start();
  clock.run_for(600);
  t.stop();
  t.start();
  clock.run_for(1200);
  EXPECT_EQ(ticks, std::vector<std::int64_t>{1600});
}

// No start() is called, yet a tick follows set_interval: with interval 0 the timer waits, and 500
// later it fires at 10500.
TEST_F(VirtualTime, NoIntervalMeansNoTick) {
  Timer t(clock, "t", 0, true);
  record(t);
  clock.run_for(10000);
  EXPECT_TRUE(ticks.empty());
  t.set_interval(500);
  clock.run_for(500);
  EXPECT_EQ(ticks, std::vector<std::int64_t>{10500});
}

TEST_F(VirtualTime, OneShotStopsItselfInItsTick) {
  Timer t(clock, "shot", 500);
  t.on_tick = [&] {
    t.stop();
    ticks.push_back(clock.now_ms());
  };
  t.start();
  clock.run_for(5000);
  EXPECT_EQ(ticks, std::vector<std::int64_t>{500});
  EXPECT_FALSE(t.enabled());
}

TEST_F(VirtualTime, ATickDoesNotReenterWhileItsPreviousTickWaits) {
  Timer t(clock, "t", 100);
  int depth = 0;
  int max_depth = 0;
  t.on_tick = [&] {
    ++depth;
    max_depth = std::max(max_depth, depth);
    ticks.push_back(clock.now_ms());
    // A wait inside the tick: pumps events for 350 ms of simulated time.
    const std::int64_t until = clock.now_ms() + 350;
    while (clock.now_ms() < until && clock.pump()) {
    }
    --depth;
  };
  t.start();
  clock.run_for(1000);
  EXPECT_EQ(max_depth, 1);
  // Ticks due while the previous one waited are skipped, not queued; the one whose dispatch ended
  // the wait (at 500) was still inside the tick, so the next to run is 600.
  EXPECT_EQ(ticks, (std::vector<std::int64_t>{100, 600}));
}

// Both are due at 100; the timer was set up first, so its tick runs first.
TEST_F(VirtualTime, CallsAndTicksAtTheSameTimeKeepTheirOrder) {
  std::vector<int> order;
  Timer t(clock, "t", 100);
  t.on_tick = [&] { order.push_back(1); };
  t.start();
  clock.call_at(100, [&] { order.push_back(2); });
  clock.run_for(100);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(VirtualTime, AWaitThatCannotEndStallsInsteadOfHanging) {
  VirtualClock short_clock(5000);
  int pumps = 0;
  while (short_clock.pump()) ++pumps;
  EXPECT_TRUE(short_clock.stalled());
  EXPECT_EQ(pumps, 0);
}

// end_program at 250 lets the nested pump loop return instead of spinning, and the clock reports
// ending rather than stalled.
TEST_F(VirtualTime, EndingTheProgramEndsEveryWait) {
  Timer t(clock, "t", 100, true);
  bool inner_returned = false;
  t.on_tick = [&] {
    while (clock.pump()) {
    }
    inner_returned = true;
  };
  clock.call_at(250, [&] { clock.end_program(); });
  clock.run_for(1000);
  EXPECT_TRUE(inner_returned);
  EXPECT_TRUE(clock.ending());
  EXPECT_FALSE(clock.stalled());
}

}  // namespace
}  // namespace vlt
