#pragma once
// What changes the models outside any user action, and the refresh each change takes. A user's
// action refreshes every widget after its handler (BindingHub::act); these do not pass through
// one, so each raises the one hook below, and the face refreshes the widgets when the event loop
// next goes idle (Face::models_may_have_changed):
// - a timer's tick (QtClock): the refresh timer, the keep-alive and every other timer;
// - a turn of a wait (QtEventPump): the connect command's outcome, or the wait's end;
// - bytes arriving (QtSerialPort): routed to the exchanges they answer, an answer judged;
// - the port lost (QtSerialPort): the link ends.
// The notice windows do not wait for the idle refresh: their models tell the face at once
// (MessageWindow and ProgrammingPopup `on_changed`), and the face refreshes that window alone.

#include <functional>

namespace vlt::qt {

// Runs after an outside change has reached the models.
using ExternalChange = std::function<void()>;

}  // namespace vlt::qt
