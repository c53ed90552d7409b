#pragma once
// The splash "VELTRANIS Q - QX", the message window "Nota:", the popup "Programmazione OK !" and
// the editor "Dati di base", each bound to its model.

#include <QWidget>
#include <QPoint>
#include <functional>
#include <optional>

#include "netcodes/form_dati.h"
#include "qt/binders.h"
#include "shell/main_window.h"
#include "shell/notices.h"

class QCloseEvent;

namespace vlt::qt {

// A window without a close box: a close request from the window manager is refused, since the
// window's own buttons are the way out.
class FixedWindow : public QWidget {
  Q_OBJECT
 public:
  FixedWindow(QWidget* parent, Qt::WindowFlags flags);
  // Once the program ends every window may close, so that the event loop can quit.
  void allow_close() { closable_ = true; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  bool closable_ = false;
};

class SplashWindow : public FixedWindow {
  Q_OBJECT
 public:
  // The splash's texts are fixed; "OK" runs `on_ok` as a user action.
  SplashWindow(const shell::Form_titolo& model, BindingHub& hub, std::function<void()> on_ok);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::optional<QPoint> pressed_at_;  // on the screen, of the mouse press on "OK"
};

class WrapLabel;

class MessageWindow : public FixedWindow {
  Q_OBJECT
 public:
  MessageWindow(shell::MessageWindow& model, BindingHub& hub);
  Binding& binding() { return binding_; }

 private:
  // A notice too long for one line wraps, and the window grows downward to show all of it.
  void fit_text();

  WrapLabel* text_;
  std::optional<QString> fitted_;  // the text last fitted to; laying it out again costs
  Binding binding_;
};

class PopupWindow : public QWidget {
  Q_OBJECT
 public:
  PopupWindow(shell::ProgrammingPopup& model, BindingHub& hub);
  Binding& binding() { return binding_; }

 private:
  Binding binding_;
};

class EditorWindow : public FixedWindow {
  Q_OBJECT
 public:
  EditorWindow(netcodes::Form_dati& model, BindingHub& hub);
  Binding& binding() { return binding_; }

 private:
  Binding binding_;
};

}  // namespace vlt::qt
