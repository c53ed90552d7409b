/*
 * Three binders each pair a model button with its Qt widget. A widget's signal reaches the models
 * only through the hub's act, and only when the widget and the model disagree, so a refresh that
 * sets the widget never comes back as a user action. On refresh each binder writes the model's
 * value or caption, and its enabled state, into the widget. The factories at the end hand each
 * binder out as a Binder owned by the caller.
 */
#include "qt/button_binders.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <string>
#include <utility>

#include "qt/look.h"

namespace vlt::qt {

namespace {

QString q(const std::string& s) { return to_qstring(s); }

class OptionBinder final : public Binder {
 public:
  // `choose` is what the user's click does to the models.
  OptionBinder(OptionButton& m, QRadioButton* w, BindingHub& hub, Binding::Handler choose)
      : m_(m), w_(w) {
    // Set by a click, the keyboard or the accessibility interface's toggle alike.
    QObject::connect(w, &QRadioButton::toggled, w, [this, &hub, choose](bool on) {
      // Only turning on a button whose model is unset counts. A button turned off, and a toggle
      // made by refresh after the model is already set, both pass by.
      if (on && !m_.value) hub.act(choose);
    });
  }
  void refresh() override {
    // A pair may have neither button set, which an exclusive button cannot show.
    if (w_->isChecked() != m_.value) {
      // While auto-exclusive, Qt will not uncheck a checked button directly, so exclusivity is
      // lifted for the one call to let a false model clear it.
      w_->setAutoExclusive(false);
      w_->setChecked(m_.value);
      w_->setAutoExclusive(true);
    }
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  OptionButton& m_;
  QRadioButton* w_;
};

class CheckBinder final : public Binder {
 public:
  CheckBinder(CheckBox& m, QCheckBox* w, BindingHub& hub) : m_(m), w_(w) {
    QObject::connect(w, &QCheckBox::toggled, w, [this, &hub](bool on) {
      // The model keeps its state as a number, where any nonzero value is checked, and the click
      // writes exactly 1 or 0.
      if ((m_.value != 0) != on) hub.act([this, on] { m_.value = on ? 1 : 0; });
    });
  }
  void refresh() override {
    if (w_->isChecked() != (m_.value != 0)) w_->setChecked(m_.value != 0);
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  CheckBox& m_;
  QCheckBox* w_;
};

class ButtonBinder final : public Binder {
 public:
  ButtonBinder(Button& m, QPushButton* w, BindingHub& hub, Binding::Handler on_click)
      : m_(m), w_(w) {
    QObject::connect(w, &QPushButton::clicked, w, [&hub, on_click] {
      // A button bound without a handler does nothing on a click.
      if (on_click) hub.act(on_click);
    });
  }
  void refresh() override {
    // The caption follows the model's text and is set only when it differs from what the widget
    // shows.
    const QString t = q(m_.caption);
    if (w_->text() != t) w_->setText(t);
    set_enabled(w_, m_.enabled);
  }
  QWidget* widget() const override { return w_; }

 private:
  Button& m_;
  QPushButton* w_;
};

}  // namespace

std::unique_ptr<Binder> make_option_binder(OptionButton& m, QRadioButton* w, BindingHub& hub,
                                           Binding::Handler choose) {
  return std::make_unique<OptionBinder>(m, w, hub, std::move(choose));
}
std::unique_ptr<Binder> make_check_binder(CheckBox& m, QCheckBox* w, BindingHub& hub) {
  return std::make_unique<CheckBinder>(m, w, hub);
}
std::unique_ptr<Binder> make_button_binder(Button& m, QPushButton* w, BindingHub& hub,
                                           Binding::Handler on_click) {
  return std::make_unique<ButtonBinder>(m, w, hub, std::move(on_click));
}

}  // namespace vlt::qt
