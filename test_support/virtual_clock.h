#pragma once
// Simulated time for tests: a clock and an event pump in one. Nothing happens between events, so
// "the verdict comes 3000 ms after the write" is checked exactly and in microseconds.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "form/clock.h"

namespace vlt {

class VirtualClock final : public Clock, public EventPump {
 public:
  // A wait that would go past `horizon_ms` of simulated time stalls instead of running for ever:
  // pump() then returns false and stalled() says so, which a test reports as a failure.
  explicit VirtualClock(std::int64_t horizon_ms = 24LL * 3600 * 1000) : horizon_(horizon_ms) {}

  std::int64_t now_ms() const override { return now_; }
  void arm(Timer& timer, int interval_ms) override;
  void disarm(Timer& timer) override;

  // One event: the earliest due timer tick or scheduled call, time advanced to it.
  bool pump() override;
  bool ending() const override { return ending_ || stalled_; }

  // Runs a call at an absolute time (a user's click, a byte from the simulated peripheral).
  void call_at(std::int64_t at_ms, std::function<void()> fn);
  void call_after(std::int64_t delay_ms, std::function<void()> fn) { call_at(now_ + delay_ms, std::move(fn)); }

  // The test's own event loop: every event due up to now + ms, then time set to now + ms.
  void run_for(std::int64_t ms);
  void run_until(std::int64_t at_ms);

  void end_program() { ending_ = true; }
  bool stalled() const { return stalled_; }
  void set_horizon(std::int64_t horizon_ms) { horizon_ = horizon_ms; }

 private:
  struct Due {
    Timer* timer = nullptr;  // a tick, or
    std::function<void()> call;  // a scheduled call
    std::int64_t period = 0;
  };
  // Dispatches the earliest event due at or before `limit`; false when none is.
  bool step(std::int64_t limit);

  std::int64_t now_ = 0;
  std::int64_t horizon_;
  std::uint64_t seq_ = 0;
  bool ending_ = false;
  bool stalled_ = false;
  // Ordered by (due time, insertion), so equal times keep their order.
  std::multimap<std::pair<std::int64_t, std::uint64_t>, Due> queue_;
};

}  // namespace vlt
