#pragma once
// Creates a window's widgets at their places and pairs each with its model as it goes, so that a
// window is described once: name, model, place, and what a person hears for it.

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <functional>
#include <string>

#include "qt/binding.h"
#include "qt/list_binder.h"
#include "qt/look.h"
#include "qt/widgets.h"

namespace vlt::qt {

// Creates a window's input widgets and pairs each with its model as it goes.
class Builder {
 public:
  explicit Builder(Binding& b) : b_(b) {}

  QLineEdit* text(QWidget* parent, const char* name, TextBox& m, QRect r, const QString& access,
                  const QString& tip = {}) {
    auto* w = new QLineEdit(parent);
    setup(w, name, r, access, tip);
    b_.bind(m, w);
    return w;
  }
  ModelComboBox* list(QWidget* parent, const std::string& name, ComboBox& m, QRect r,
                      const QString& access, const QFont& font = arial(9)) {
    auto* w = new ModelComboBox(parent);
    setup(w, name.c_str(), r, access, {});
    w->lineEdit()->setAccessibleName(access);  // the field takes the focus for its list
    w->setFont(font);
    b_.bind(m, w);
    return w;
  }
  QRadioButton* option(QWidget* parent, const char* name, OptionButton& m, OptionButton& other,
                       const QString& caption, QRect r, const QString& frame) {
    auto* w = new QRadioButton(caption, parent);
    setup(w, name, r, frame + ' ' + caption, {});
    b_.bind(m, other, w);
    return w;
  }
  QCheckBox* check(QWidget* parent, const char* name, CheckBox& m, const QString& caption, QRect r,
                   const QString& tip, const QFont& font = arial(9)) {
    auto* w = new QCheckBox(caption, parent);
    setup(w, name, r, caption, tip);
    w->setFont(font);
    grow_to_fit(w);
    b_.bind(m, w);
    return w;
  }
  QLabel* label(QWidget* parent, const char* name, Label& m, QRect r, const QFont& font = arial(9),
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    QLabel* w = place_label(parent, to_qstring(m.caption), r, font, align);
    w->setObjectName(QString::fromLatin1(name));
    b_.bind(m, w);
    return w;
  }
  FaceButton* button(QWidget* parent, const char* name, Button& m, QRect r, Colour face,
                     const std::function<void()>& handler, const QFont& font = arial(9, true, true)) {
    FaceButton* w = place_button(parent, name, r, font);
    if (face != 0) set_face(w, face);
    b_.bind(m, w, handler);
    return w;
  }

 private:
  static void setup(QWidget* w, const char* name, QRect r, const QString& access,
                    const QString& tip) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(r);
    w->setAccessibleName(access);
    if (!tip.isEmpty()) w->setToolTip(tip);
  }
  Binding& b_;
};

}  // namespace vlt::qt
