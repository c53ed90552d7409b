#pragma once
// The windows' common ground: a window without a close box, the window kinds the program's
// windows are made as, and a window's background in one of the models' colours.

#include <QWidget>

#include "form/colours.h"

class QCloseEvent;

namespace vlt::qt {

constexpr Qt::WindowFlags kNoControlBox = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
// A tool window, which window managers keep over the main window (its transient) and give no
// minimise button of its own, so no later notice hides behind a minimised one; it never takes the
// keyboard focus.
constexpr Qt::WindowFlags kNoticeWindow = Qt::Tool | Qt::CustomizeWindowHint |
                                          Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus;

// Fills `w`'s background with `c`, drawn by the widget itself.
void fill_background(QWidget* w, Colour c);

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

}  // namespace vlt::qt
