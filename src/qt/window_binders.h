#pragma once
// The binders of whole windows: one shown while its model says so, a notice window, and a
// window's own fitting after its controls are refreshed.

#include <functional>
#include <memory>
#include <string>

#include "qt/binding.h"

class QWidget;

namespace vlt::qt {

// A window the user opens (the editor): each time it shows or is opened again it comes into
// sight, to the front, with the keyboard.
std::unique_ptr<Binder> make_shown_binder(std::function<bool()> shown, QWidget* window,
                                          std::function<unsigned()> openings);
// A notice window: in sight and on top each time it shows a notice, never with the keyboard.
std::unique_ptr<Binder> make_notice_binder(std::function<bool()> shown, QWidget* window,
                                           std::function<std::string()> text,
                                           std::function<unsigned()> given);
std::unique_ptr<Binder> make_after_binder(std::function<void()> fit);

}  // namespace vlt::qt
