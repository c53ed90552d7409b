#include "qt/widgets.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vlt::qt {

void FaceButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton opt;
  initStyleOption(&opt);
  const QString caption = opt.text;
  opt.text.clear();
  p.drawControl(QStyle::CE_PushButton, opt);
  const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                           QPalette::ButtonText));
  p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption.trimmed());
}

QLabel* place_label(QWidget* parent, const QString& text, QRect r, const QFont& font,
                    Qt::Alignment align) {
  auto* l = new QLabel(text, parent);
  l->setTextFormat(Qt::PlainText);
  l->setGeometry(r);
  l->setFont(font);
  l->setAlignment(align);
  return l;
}

QGroupBox* place_frame(QWidget* parent, const QString& title, QRect r, const char* name) {
  auto* g = new QGroupBox(title, parent);
  g->setGeometry(r);
  if (name) g->setObjectName(QString::fromLatin1(name));
  return g;
}

void place_client_area(QWidget* window, QRect r) {
  // move() would put the window manager's frame at the place instead.
  window->setGeometry(r);
  window->setFixedSize(r.size());
}

FaceButton* place_button(QWidget* parent, const char* name, QRect r, const QFont& font) {
  auto* b = new FaceButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(r);
  b->setFont(font);
  b->setAutoDefault(true);  // Enter presses the focused button, as Space does
  return b;
}

}  // namespace vlt::qt
