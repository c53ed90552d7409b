/*
 * QtClock gives each core Timer one QTimer, made on its first arm and reused afterwards. Each tick
 * fires the Timer, then runs after_external_change. QtEventPump blocks until an event arrives.
 * request_exit sets ending_ and wakes the dispatcher, so a blocked pump returns false.
 */
#include "qt/qt_clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace vlt::qt {

QtClock::QtClock() { elapsed_.start(); }

QtClock::~QtClock() = default;

void QtClock::arm(Timer& timer, int interval_ms) {
  auto& slot = timers_[&timer];
  if (!slot) {
    slot = std::make_unique<QTimer>();
    // Precise: the keep-alive period and its time-out are both 1000 ms and their order matters.
    slot->setTimerType(Qt::PreciseTimer);
    QObject::connect(slot.get(), &QTimer::timeout, [this, t = &timer] {
      t->fire();
      if (after_external_change) after_external_change();
    });
  }
  // Restarts the interval when the timer is already running.
  slot->start(interval_ms);
}

void QtClock::disarm(Timer& timer) {
  const auto it = timers_.find(&timer);
  // Disarming a timer that was never armed does nothing. An armed QTimer is stopped but kept for
  // the next arm.
  if (it != timers_.end()) it->second->stop();
}

bool QtEventPump::pump() {
  if (ending_) return false;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (after_external_change) after_external_change();
  return !ending_;
}

void QtEventPump::request_exit() {
  ending_ = true;
  QCoreApplication::quit();
  // Without this wake-up, a pump blocked in WaitForMoreEvents would not return until some
  // unrelated event arrived.
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

}  // namespace vlt::qt
