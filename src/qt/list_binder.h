#pragma once
// The binder of an editable list, and the list widget it binds: one that shows only what its
// model holds.

#include <QComboBox>
#include <QLineEdit>
#include <memory>

#include "qt/binding.h"


namespace vlt::qt {

// The edit field of a bound list: Enter and losing focus finish nothing, so the list never picks
// an item that merely matches the typed text.
class ModelLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
};

// An editable list that shows only what its model holds: no completer, no inserting, and typed
// text never turns into a selected row.
class ModelComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit ModelComboBox(QWidget* parent = nullptr);
  // The open list is as wide as its longest row, so that no row shows cut short.
  void showPopup() override;
};

std::unique_ptr<Binder> make_list_binder(ComboBox& m, QComboBox* w, BindingHub& hub);

}  // namespace vlt::qt
