/*
 * Fills a widget's background with a model colour, and makes windows that refuse every close
 * request until allow_close is called.
 */
#include "qt/fixed_window.h"

#include <QCloseEvent>
#include <QPalette>

#include "qt/look.h"
#include "qt/window_hints.h"

namespace vlt::qt {

void fill_background(QWidget* w, Colour c) {
  // Without auto-fill the palette's Window colour would never be painted by the widget.
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, to_qcolor(c));
  w->setPalette(pal);
}

FixedWindow::FixedWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  ask_no_control_box(this);
}

// Refusing the event leaves the window open, and only allow_close lets a close through.
void FixedWindow::closeEvent(QCloseEvent* e) { e->setAccepted(closable_); }

}  // namespace vlt::qt
