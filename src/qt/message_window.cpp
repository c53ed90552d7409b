/*
 * Builds the notice window: a window without activation whose one wrapping label is bound to the
 * model's Lbl_mess. After every binding update fit_text() resizes the label and the window to the
 * wrapped text. bind_notice lets the model decide when the window shows and what text it carries.
 */
#include "qt/message_window.h"

#include <algorithm>
#include <string>

#include "qt/look.h"
#include "qt/widgets.h"

namespace vlt::qt {

namespace {
QString q(const std::string& s) { return to_qstring(s); }
const QRect kMessagePlace = twips(2355, 6150, 9660, 675);
const QRect kMessageText = twips(60, 120, 9555, 375);
}  // namespace

MessageWindow::MessageWindow(shell::MessageWindow& m, BindingHub& hub)
    : FixedWindow(nullptr, kNoticeWindow), text_(new WrapLabel(this)), binding_(hub) {
  setObjectName(QStringLiteral("Frm_mess"));
  setWindowTitle(q(m.caption));
  // A notice never takes the keyboard away from the window the user works in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  fill_background(this, colours::window_background);
  place_client_area(this, kMessagePlace);
  text_->setTextFormat(Qt::PlainText);
  text_->setGeometry(kMessageText);
  text_->setFont(arial(12, true, true));
  text_->setObjectName(QStringLiteral("Lbl_mess"));
  binding_.bind(m.Lbl_mess, text_);
  binding_.bind_after([this] { fit_text(); });
  binding_.bind_notice([&m] { return m.visible(); }, this, [&m] { return m.text(); },
                       [&m] { return m.given(); });
}

void MessageWindow::fit_text() {
  // fitted_ starts empty, so the first call always lays out the text; later calls with the same
  // text return at once.
  if (fitted_ == text_->text()) return;
  fitted_ = text_->text();
  // Never below the design height of 25 pixels, so a short notice brings the window back to its
  // 45-pixel design height.
  const int height = std::max(kMessageText.height(), text_->text_height(text_->width()));
  if (height == text_->height()) return;
  text_->resize(text_->width(), height);
  // Keeps the 20 pixels around the label: a text needing 50 pixels makes the window 70 high.
  setFixedSize(width(), kMessagePlace.height() - kMessageText.height() + height);
}

}  // namespace vlt::qt
