/*
 * Pairs each control model with its widget through one binder per kind of control, each made by a
 * factory function from the binder headers. A Binding joins its BindingHub when built and leaves
 * it when destroyed. The hub's act runs the user's action, then after_action, then refreshes every
 * binding of every window. A binder refreshes once as it is added and on each later refresh,
 * always with its widget's signals blocked.
 */
#include "qt/binding.h"

#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "qt/button_binders.h"
#include "qt/list_binder.h"
#include "qt/text_binders.h"
#include "qt/window_binders.h"

namespace vlt::qt {

// Reads the widget's own flag, not the state it takes from a disabled parent, and writes only on a
// change.
void set_enabled(QWidget* w, bool on) {
  if (w->isEnabledTo(w->parentWidget()) != on) w->setEnabled(on);
}

void BindingHub::remove(Binding* b) {
  bindings_.erase(std::remove(bindings_.begin(), bindings_.end(), b), bindings_.end());
}

void BindingHub::act(const std::function<void()>& action) {
  action();
  if (after_action) after_action();
  refresh_all();
}

void BindingHub::refresh_all() {
  // A refresh may be asked for from inside another (a wait that processes events).
  for (std::size_t i = 0; i < bindings_.size(); ++i) bindings_[i]->refresh();
}

Binding::Binding(BindingHub& hub) : hub_(hub) { hub_.add(this); }
Binding::~Binding() { hub_.remove(this); }

// Window binders return a null widget, and blocking a null widget does nothing.
void Binding::add(std::unique_ptr<Binder> b) {
  binders_.push_back(std::move(b));
  QWidget* w = binders_.back()->widget();
  const QSignalBlocker block(w);
  binders_.back()->refresh();
}

void Binding::bind(TextBox& m, QLineEdit* w) { add(make_text_binder(m, w, hub_)); }
void Binding::bind(ComboBox& m, QComboBox* w) { add(make_list_binder(m, w, hub_)); }
void Binding::bind(OptionButton& m, OptionButton& other, QRadioButton* w) {
  // Captures both models by reference, so they must outlive this binding.
  add(make_option_binder(m, w, hub_, [&m, &other] { set_option(m, other); }));
}
void Binding::bind(OptionButton& m, QRadioButton* w, Handler on_click) {
  add(make_option_binder(m, w, hub_, std::move(on_click)));
}
void Binding::bind(CheckBox& m, QCheckBox* w) { add(make_check_binder(m, w, hub_)); }
void Binding::bind(Label& m, QLabel* w) { add(make_label_binder(m, w)); }
void Binding::bind(Button& m, QPushButton* w, Handler on_click) {
  add(make_button_binder(m, w, hub_, std::move(on_click)));
}
void Binding::bind(Frame& m, QWidget* w) { add(make_frame_binder(m, w)); }
void Binding::bind_shown(std::function<bool()> shown, QWidget* window,
                         std::function<unsigned()> openings) {
  add(make_shown_binder(std::move(shown), window, std::move(openings)));
}
void Binding::bind_notice(std::function<bool()> shown, QWidget* window,
                          std::function<std::string()> text, std::function<unsigned()> given) {
  add(make_notice_binder(std::move(shown), window, std::move(text), std::move(given)));
}
void Binding::bind_after(std::function<void()> fit) {
  add(make_after_binder(std::move(fit)));
}

void Binding::refresh() {
  for (auto& b : binders_) {
    const QSignalBlocker block(b->widget());
    b->refresh();
  }
}

}  // namespace vlt::qt
