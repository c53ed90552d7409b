/*
 * Builds the frameless "Programmazione OK !" notice, sized and placed in twips. It appears without
 * taking focus, and the same dark colour fills both the window and its frame. A green label shows
 * the model's fixed text. The binding shows or hides the window as the model's shown() says.
 */
#include "qt/popup_window.h"

#include <QGroupBox>
#include <QLabel>

#include "qt/fixed_window.h"
#include "qt/look.h"
#include "qt/widgets.h"

namespace vlt::qt {

namespace {
constexpr Colour kDarkShadow = 0x80000015;
}  // namespace

PopupWindow::PopupWindow(shell::ProgrammingPopup& m, BindingHub& hub)
    : QWidget(nullptr, kNoticeWindow | Qt::FramelessWindowHint),
      binding_(hub) {
  setObjectName(QStringLiteral("Form_ok"));
  setWindowTitle(QString::fromLatin1(shell::ProgrammingPopup::kText));
  setAttribute(Qt::WA_ShowWithoutActivating);
  fill_background(this, kDarkShadow);
  place_client_area(this, twips(4800, 5805, 4350, 720));
  QGroupBox* frame = place_frame(this, {}, twips(120, 0, 4155, 615), "Frm_ok");
  fill_background(frame, kDarkShadow);
  QLabel* text = place_label(frame, QString::fromLatin1(shell::ProgrammingPopup::kText),
                             twips(480, 180, 3195, 375), arial(14.25, true));
  set_text_colour(text, colours::pure_green);
  // The lambda holds the model by reference, so the model must outlive this window.
  binding_.bind_notice([&m] { return m.shown(); }, this);
}

}  // namespace vlt::qt
