#include "qt/widgets.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QtMath>

namespace vlt::qt {

namespace {

constexpr const char* kCaptionColour = "captionColour";

// A frame's border runs through the middle of its caption, as the windows' places assume: with
// the border under the caption, a frame placed just below its parent's caption ("Connessione" in
// "Setup") would sit across the parent's border.
class CaptionFrameStyle final : public QProxyStyle {
 public:
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                       const QWidget* w) const override {
    QRect r = QProxyStyle::subControlRect(cc, opt, sc, w);
    const auto* g = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
    if (cc != CC_GroupBox || !g || g->text.isEmpty()) return r;
    if (sc == SC_GroupBoxFrame) r.setTop(opt->rect.top() + g->fontMetrics.height() / 2);
    if (sc == SC_GroupBoxLabel) r.moveTopLeft(opt->rect.topLeft() + QPoint(6, 0));
    return r;
  }

  void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                          const QWidget* w) const override {
    const auto* g = qstyleoption_cast<const QStyleOptionGroupBox*>(opt);
    if (cc != CC_GroupBox || !g || g->text.isEmpty()) {
      QProxyStyle::drawComplexControl(cc, opt, p, w);
      return;
    }
    const QRect label = subControlRect(cc, opt, SC_GroupBoxLabel, w);
    // Etched, as the windows were designed; the platform's own group frame places its border
    // under the caption whatever rectangle it is given.
    const QRect frame = subControlRect(cc, opt, SC_GroupBoxFrame, w).adjusted(0, 0, -1, -1);
    p->save();
    p->setClipRegion(QRegion(opt->rect).subtracted(label.adjusted(-2, 0, 2, 0)));
    p->setPen(g->palette.color(QPalette::Mid));
    p->drawRect(frame.adjusted(0, 0, -1, -1));
    p->setPen(g->palette.color(QPalette::Light));
    p->drawRect(frame.adjusted(1, 1, 0, 0));
    p->restore();
    // The caption's own colour; the frame's palette would pass it on to the labels inside.
    QPalette pal = g->palette;
    const bool enabled = (g->state & State_Enabled) != 0;
    if (const QVariant c = w ? w->property(kCaptionColour) : QVariant(); c.isValid() && enabled)
      pal.setColor(QPalette::WindowText, c.value<QColor>());
    drawItemText(p, label, Qt::AlignCenter | Qt::TextShowMnemonic, pal, enabled, g->text,
                 QPalette::WindowText);
  }
};

QStyle* caption_frame_style() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new CaptionFrameStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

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
  p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

namespace {
// Lays `text` out in lines of `width`, centred; gives the height of all the lines.
qreal wrap_lines(QTextLayout& layout, const QString& text, const QFont& font, qreal width) {
  QTextOption option(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setText(text);
  layout.setFont(font);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal y = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition({0, y});
    y += line.height();
  }
  layout.endLayout();
  return y;
}
}  // namespace

int WrapLabel::text_height(int width) const {
  QTextLayout layout;
  return qCeil(wrap_lines(layout, text(), font(), width));
}

void WrapLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect area = contentsRect();
  QTextLayout layout;
  const qreal height = wrap_lines(layout, text(), font(), area.width());
  p.setPen(palette().color(QPalette::WindowText));
  layout.draw(&p, QPointF(area.left(), area.top() + (area.height() - height) / 2));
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
  // Qt would name a frame inside another one by the outer frame's caption.
  g->setAccessibleName(title);
  g->setStyle(caption_frame_style());
  g->setGeometry(r);
  if (name) g->setObjectName(QString::fromLatin1(name));
  return g;
}

void set_caption_colour(QGroupBox* frame, const QColor& c) {
  frame->setProperty(kCaptionColour, c);
  frame->update();
}

void grow_to_fit(QWidget* w) {
  const int need = w->sizeHint().width();
  if (need > w->width()) w->resize(need, w->height());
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
