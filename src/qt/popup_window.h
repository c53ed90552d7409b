#pragma once
// The popup "Programmazione OK !", shown after a programming the unit confirmed.

#include <QWidget>

#include "qt/binding.h"
#include "shell/notices.h"

namespace vlt::qt {

class PopupWindow : public QWidget {
  Q_OBJECT
 public:
  PopupWindow(shell::ProgrammingPopup& model, BindingHub& hub);
  Binding& binding() { return binding_; }

 private:
  Binding binding_;
};

}  // namespace vlt::qt
