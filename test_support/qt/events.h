#pragma once
// The event loop run from outside the program, for tests and tools that drive the real program
// in real time. Needs a QCoreApplication.

#include <functional>

#include "form/clock.h"

namespace vlt::test_support {

// Runs the event loop as the program's own does, blocking while idle, until `done` holds or
// `timeout_ms` have passed; false on the time-out.
bool run_events_until(const std::function<bool()>& done, int timeout_ms);
// Lets `ms` of real time pass as between a user's clicks, the event loop blocking while idle as
// the program's own does; it returns sooner once `pump` reports that the program is ending.
void run_for(int ms, const EventPump& pump);

}  // namespace vlt::test_support
