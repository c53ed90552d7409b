#pragma once
// Binds the control models to their widgets. One small binder per kind of control; a window
// pairs each model with its widget once, and the binders do the rest in both directions:
// - a user action reaches the model through the entry point a user would use, then the window's
//   handler runs, then every bound widget of every window is brought up to date;
// - bringing a widget up to date blocks its signals, so no write from code looks like a user.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "form/controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace vlt::qt {

class Binder {
 public:
  virtual ~Binder() = default;
  virtual void refresh() = 0;  // widget from model; the caller blocks the widget's signals
  virtual QWidget* widget() const = 0;
};

// Enables or disables `w` only where that changes it, as a binder's refresh does.
void set_enabled(QWidget* w, bool on);

class Binding;

// Every window's binding, refreshed together after any user action, since a handler of one
// window can change the models of another.
class BindingHub {
 public:
  void add(Binding* b) { bindings_.push_back(b); }
  void remove(Binding* b);
  // A user action: the model change and the handler, then every widget from its model.
  void act(const std::function<void()>& action);
  void refresh_all();
  // Runs after every action, before the widgets are refreshed (the application ends there).
  std::function<void()> after_action;

 private:
  std::vector<Binding*> bindings_;
};

// One window's table of (model, widget) pairs.
class Binding {
 public:
  explicit Binding(BindingHub& hub);
  ~Binding();
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  using Handler = std::function<void()>;

  void bind(TextBox& model, QLineEdit* w);
  void bind(ComboBox& model, QComboBox* w);
  // One button of an option pair; choosing it sets it and clears `other`.
  void bind(OptionButton& model, OptionButton& other, QRadioButton* w);
  // An option button of a larger group, whose handler sets the group itself.
  void bind(OptionButton& model, QRadioButton* w, Handler on_click);
  void bind(CheckBox& model, QCheckBox* w);
  void bind(Label& model, QLabel* w);
  void bind(Button& model, QPushButton* w, Handler on_click);
  void bind(Frame& model, QWidget* w);
  // A window shown exactly while `shown` says so (message window, popup, editor), in sight each
  // time it shows and each time `openings` counts one more opening.
  void bind_shown(std::function<bool()> shown, QWidget* window,
                  std::function<unsigned()> openings = {});
  // A notice window shown exactly while `shown` says so: each time it shows, and each time its
  // `text` changes while it shows, it comes on top and is announced, without taking the focus;
  // it is in sight each time it shows and each time `given` counts one more notice.
  void bind_notice(std::function<bool()> shown, QWidget* window,
                   std::function<std::string()> text = {}, std::function<unsigned()> given = {});
  // Runs `fit` on every refresh, after the binders added before it.
  void bind_after(std::function<void()> fit);

  void refresh();
  BindingHub& hub() { return hub_; }

 private:
  void add(std::unique_ptr<Binder> b);

  BindingHub& hub_;
  std::vector<std::unique_ptr<Binder>> binders_;
};

}  // namespace vlt::qt
