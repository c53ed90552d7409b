#pragma once
// The message window "Nota:", which shows the notices.

#include <QString>
#include <optional>

#include "qt/binding.h"
#include "qt/fixed_window.h"
#include "shell/notices.h"

namespace vlt::qt {

class WrapLabel;

class MessageWindow : public FixedWindow {
  Q_OBJECT
 public:
  MessageWindow(shell::MessageWindow& model, BindingHub& hub);
  Binding& binding() { return binding_; }

 private:
  // A notice too long for one line wraps, and the window grows downward to show all of it.
  void fit_text();

  WrapLabel* text_;
  std::optional<QString> fitted_;  // the text last fitted to; laying it out again costs
  Binding binding_;
};

}  // namespace vlt::qt
