#pragma once
// The binders of the controls that show a text: the text box, the label and the frame's caption.

#include <memory>

#include "qt/binding.h"

class QLabel;
class QLineEdit;
class QWidget;

namespace vlt::qt {

std::unique_ptr<Binder> make_text_binder(TextBox& m, QLineEdit* w, BindingHub& hub);
std::unique_ptr<Binder> make_label_binder(Label& m, QLabel* w);
std::unique_ptr<Binder> make_frame_binder(Frame& m, QWidget* w);

}  // namespace vlt::qt
