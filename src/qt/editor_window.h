#pragma once
// The editor "Dati di base" of the network-code table.

#include "netcodes/form_dati.h"
#include "qt/binding.h"
#include "qt/fixed_window.h"

namespace vlt::qt {

class EditorWindow : public FixedWindow {
  Q_OBJECT
 public:
  EditorWindow(netcodes::Form_dati& model, BindingHub& hub);
  Binding& binding() { return binding_; }

 private:
  Binding binding_;
};

}  // namespace vlt::qt
