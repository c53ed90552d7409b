#pragma once
// Real time for the core: window timers on QTimer, and the pump that a waiting handler turns.

#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <memory>
#include <unordered_map>

#include "form/clock.h"
#include "qt/external_change.h"

namespace vlt::qt {

class QtClock final : public Clock {
 public:
  QtClock();
  ~QtClock() override;
  std::int64_t now_ms() const override { return elapsed_.elapsed(); }
  void arm(Timer& timer, int interval_ms) override;
  void disarm(Timer& timer) override;

  // Runs after every tick a timer has handled.
  ExternalChange after_external_change;

 private:
  QElapsedTimer elapsed_;
  std::unordered_map<Timer*, std::unique_ptr<QTimer>> timers_;
};

// Blocks in the event loop until something happens (a byte, a tick, a click): no polling.
class QtEventPump final : public EventPump {
 public:
  bool pump() override;
  bool ending() const override { return ending_; }
  // "Uscita": every wait returns at once, then the event loop quits.
  void request_exit();

  // Runs after each turn, before the waiting handler looks at what it brought.
  ExternalChange after_external_change;

 private:
  bool ending_ = false;
};

}  // namespace vlt::qt
