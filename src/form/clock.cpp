/*
 * Keeps each timer's enabled flag and interval in step with its clock, arming it only while both
 * allow ticks, and lets its handler run no deeper than once at a time.
 */
#include "form/clock.h"

namespace vlt {

Timer::Timer(Clock& clock, std::string name, int interval_ms, bool enabled)
    : clock_(clock), name_(std::move(name)), interval_(interval_ms) {
  if (enabled) start();
}

Timer::~Timer() { clock_.disarm(*this); }

void Timer::set_interval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  rearm();
}

void Timer::start() {
  if (enabled_) return;
  enabled_ = true;
  rearm();
}

void Timer::stop() {
  if (!enabled_) return;
  enabled_ = false;
  clock_.disarm(*this);
}

void Timer::rearm() {
  if (enabled_ && interval_ > 0) {
    clock_.arm(*this, interval_);
  } else {
    clock_.disarm(*this);
  }
}

void Timer::fire() {
  if (!enabled_ || interval_ <= 0 || in_tick_) return;
  in_tick_ = true;
  // Clears in_tick_ on every way out, even when on_tick throws, so later ticks are not skipped
  // forever.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{in_tick_};
  if (on_tick) on_tick();
}

}  // namespace vlt
