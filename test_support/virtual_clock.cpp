/*
 * VirtualClock keeps one queue of timer ticks and one-off calls, ordered by due time and then by
 * insertion. Each step() runs the earliest event and moves `now_` to it. pump() does one step up
 * to the horizon, and run_until() steps until the target time.
 */
#include "test_support/virtual_clock.h"

namespace vlt {

void VirtualClock::arm(Timer& timer, int interval_ms) {
  // A timer has at most one pending tick.
  disarm(timer);
  Due d;
  d.timer = &timer;
  d.period = interval_ms;
  queue_.emplace(std::make_pair(now_ + interval_ms, seq_++), std::move(d));
}

void VirtualClock::disarm(Timer& timer) {
  for (auto it = queue_.begin(); it != queue_.end();) {
    it = it->second.timer == &timer ? queue_.erase(it) : std::next(it);
  }
}

void VirtualClock::call_at(std::int64_t at_ms, std::function<void()> fn) {
  Due d;
  d.call = std::move(fn);
  // Past times are clamped, so time never goes back.
  queue_.emplace(std::make_pair(at_ms < now_ ? now_ : at_ms, seq_++), std::move(d));
}

bool VirtualClock::step(std::int64_t limit) {
  if (queue_.empty()) return false;
  auto it = queue_.begin();
  const std::int64_t at = it->first.first;
  if (at > limit) return false;
  Due d = std::move(it->second);
  queue_.erase(it);
  now_ = at;
  if (d.timer) {
    // Periodic: the next tick is due one interval after this one was due, as with a real timer.
    Timer* t = d.timer;
    Due next;
    next.timer = t;
    next.period = d.period;
    // The next tick is queued before fire(), so a handler that disarms its own timer removes it.
    queue_.emplace(std::make_pair(at + d.period, seq_++), std::move(next));
    t->fire();
  } else if (d.call) {
    d.call();
  }
  return true;
}

bool VirtualClock::pump() {
  if (ending()) return false;
  if (!step(horizon_)) {
    // Nothing due before the horizon: every later pump() returns false.
    stalled_ = true;
    return false;
  }
  return !ending();
}

void VirtualClock::run_until(std::int64_t at_ms) {
  while (!ending() && step(at_ms)) {
  }
  // Time reaches the target even when no event falls there.
  if (now_ < at_ms) now_ = at_ms;
}

void VirtualClock::run_for(std::int64_t ms) { run_until(now_ + ms); }

}  // namespace vlt
