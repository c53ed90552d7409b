/*
 * Changes a combo box's rows, selection and text, and runs the installed Click, Change or GotFocus
 * handler after each change that calls for one.
 */
#include "form/controls.h"

namespace vlt {

void ComboBox::clear() {
  items_.clear();
  list_index_ = -1;
  text_.clear();
}

void ComboBox::select(int row) {
  if (row < -1 || row >= list_count()) return;
  list_index_ = row;
  if (row >= 0) text_ = items_[static_cast<std::size_t>(row)];
  if (on_click) on_click();
}

void ComboBox::set_text(std::string_view new_text) {
  // An unchanged text returns before Change runs, unlike user_type, which runs Change on every
  // keystroke.
  if (new_text == text_) return;
  text_ = std::string(new_text);
  list_index_ = -1;
  if (on_change) on_change();
}

void ComboBox::user_type(std::string_view new_text) {
  text_ = std::string(new_text);
  list_index_ = -1;
  if (on_change) on_change();
}

void ComboBox::user_focus() {
  if (on_got_focus) on_got_focus();
}

}  // namespace vlt
