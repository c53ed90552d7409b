/*
 * Drives Qt's event loop from outside the program, either until a condition holds or for a span of
 * real time.
 */
#include "test_support/qt/events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace vlt::test_support {

bool run_events_until(const std::function<bool()>& done, int timeout_ms) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeout_ms) return false;
    QEventLoop loop;
    // Each pass blocks at most 20 ms, so `done` is rechecked about that often.
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return true;
}

void run_for(int ms, const EventPump& pump) {
  bool done = false;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, [&done] { done = true; });
  // processEvents blocks until an event, this timer's timeout included, so the wait ends by `ms`.
  timer.start(ms);
  while (!done && !pump.ending()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace vlt::test_support
