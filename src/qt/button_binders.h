#pragma once
// The binders of the buttons: an option button, a check box and a command button.

#include <memory>

#include "qt/binding.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace vlt::qt {

// `choose` is what the user's click does to the models.
std::unique_ptr<Binder> make_option_binder(OptionButton& m, QRadioButton* w, BindingHub& hub,
                                           Binding::Handler choose);
std::unique_ptr<Binder> make_check_binder(CheckBox& m, QCheckBox* w, BindingHub& hub);
std::unique_ptr<Binder> make_button_binder(Button& m, QPushButton* w, BindingHub& hub,
                                           Binding::Handler on_click);

}  // namespace vlt::qt
