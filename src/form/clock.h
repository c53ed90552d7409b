#pragma once
// Time as the core sees it: timers with the semantics the windows rely on, and the pump that a
// handler waiting for the peripheral turns while it waits.

#include <cstdint>
#include <functional>
#include <string>

namespace vlt {

class Timer;

// Delivers timer ticks. The Qt face implements it with QTimer, tests with VirtualClock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t now_ms() const = 0;
  // Starts counting `interval_ms` from now for `timer`, ticking every interval until disarmed.
  virtual void arm(Timer& timer, int interval_ms) = 0;
  virtual void disarm(Timer& timer) = 0;
};

// A timer of a window. It ticks only while enabled and with an interval above 0. Starting a timer
// that already runs does not restart its count; a restart is stop, then start. A tick never runs
// again while its own previous tick is still running (inside a wait): that tick is skipped.
// One-shot delays stop themselves first thing in their handler.
class Timer {
 public:
  Timer(Clock& clock, std::string name, int interval_ms = 0, bool enabled = false);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& name() const { return name_; }
  int interval() const { return interval_; }
  bool enabled() const { return enabled_; }

  // A new interval on a running timer counts afresh from now, as the windows' timers do.
  void set_interval(int ms);
  void start();
  void stop();
  void set_enabled(bool on) { on ? start() : stop(); }

  std::function<void()> on_tick;

  // Called by the clock when the timer falls due.
  void fire();
  bool ticking() const { return in_tick_; }

 private:
  void rearm();

  Clock& clock_;
  std::string name_;
  int interval_ = 0;
  bool enabled_ = false;
  bool in_tick_ = false;
};

// Processes pending events for a handler that waits for the peripheral. The Qt pump blocks until
// something happens (a byte, a tick, a click); the virtual one advances simulated time to the next
// due event. Once the program is ending it returns false, and every wait must return at once.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual bool pump() = 0;
  virtual bool ending() const = 0;
};

}  // namespace vlt
