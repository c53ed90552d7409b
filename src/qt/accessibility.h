#pragma once
// What assistive technology hears of the windows, where Qt's own accessible interfaces fall short.

#include <functional>

class QWidget;

namespace vlt::qt {

// Once per program, before the windows are built: a list is named by the label beside it, not
// by its current text, and the notice windows are alerts.
void install_accessibility();

// Tells assistive technology that the notice window `w` shows a new notice, `replacing` one it
// showed already; the keyboard focus stays where it is.
void announce(QWidget* w, bool replacing);
// Also told of every announcement, for a test on a platform without assistive technology.
std::function<void(QWidget*)>& announce_listener();

}  // namespace vlt::qt
