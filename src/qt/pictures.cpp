#include "qt/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "qt/look.h"

// Outside any namespace, as Qt declares the resource's initialiser; the library is static, so
// its resources are linked in only through this call.
static void load_shipped_pictures() { Q_INIT_RESOURCE(pictures); }

namespace vlt::qt {

namespace {
const QColor kNavy(0, 40, 110);
const QColor kSky(70, 150, 220);

// A picture designed on `canvas`, drawn straight at the size it shows, in device pixels: nothing
// is scaled afterwards.
template <class Draw>
QPixmap drawn_at(QSize shown, qreal dpr, QSize canvas, QColor ground, Draw draw) {
  QPixmap pm(shown * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(ground);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(static_cast<qreal>(shown.width()) / canvas.width(),
          static_cast<qreal>(shown.height()) / canvas.height());
  draw(p, QRectF(QPointF(0, 0), canvas));
  return pm;
}

// Arcs of a radio wave spreading from `centre`.
void waves(QPainter& p, QPointF centre, double first, double step, int count, double span) {
  for (int i = 0; i < count; ++i) {
    const double r = first + step * i;
    const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    p.drawArc(box, static_cast<int>((90 - span / 2) * 16), static_cast<int>(span * 16));
  }
}
}  // namespace

QPixmap draw_logo(QSize size, qreal dpr) {
  // Designed on a fixed canvas, so the proportions hold at any size.
  return drawn_at(size, dpr, QSize(282, 159), Qt::white, [](QPainter& p, QRectF canvas) {
    QLinearGradient band(0, 0, 0, canvas.height());
    band.setColorAt(0, QColor(235, 243, 252));
    band.setColorAt(1, QColor(190, 215, 240));
    p.fillRect(canvas, band);

    // A mast with waves on either side.
    p.setPen(QPen(kNavy, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(141, 30), QPointF(141, 78));
    p.drawLine(QPointF(141, 78), QPointF(124, 96));
    p.drawLine(QPointF(141, 78), QPointF(158, 96));
    p.setBrush(kNavy);
    p.drawEllipse(QPointF(141, 28), 6, 6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kSky, 5, Qt::SolidLine, Qt::RoundCap));
    waves(p, QPointF(141, 28), 16, 13, 3, 100);

    QFont f = arial(28, true, true);
    f.setLetterSpacing(QFont::PercentageSpacing, 105);
    p.setFont(f);
    p.setPen(kNavy);
    p.drawText(QRectF(0, 100, canvas.width(), 50), Qt::AlignCenter, QStringLiteral("VELTRANIS"));
  });
}

QPixmap draw_product(QSize size, qreal dpr) {
  return drawn_at(size, dpr, QSize(738, 642), Qt::white, [](QPainter& p, QRectF canvas) {
    QLinearGradient wall(0, 0, 0, canvas.height());
    wall.setColorAt(0, QColor(214, 222, 232));
    wall.setColorAt(1, QColor(160, 172, 188));
    p.fillRect(canvas, wall);

    // Shadow, then the cabinet of the unit.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(QRectF(178, 196, 400, 400), 24, 24);
    QLinearGradient body(160, 0, 560, 0);
    body.setColorAt(0, QColor(245, 245, 240));
    body.setColorAt(1, QColor(205, 205, 198));
    p.setBrush(body);
    p.setPen(QPen(QColor(120, 120, 115), 3));
    p.drawRoundedRect(QRectF(160, 180, 400, 400), 24, 24);

    // Antenna on the top, with its waves.
    p.setBrush(QColor(40, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(470, 150, 34, 36), 6, 6);
    p.setPen(QPen(QColor(30, 30, 30), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(487, 150), QPointF(487, 84));
    p.setPen(QPen(kSky, 6, Qt::SolidLine, Qt::RoundCap));
    waves(p, QPointF(487, 84), 22, 20, 3, 110);

    // Front panel: name plate, status lights, a display and the terminal block.
    p.setPen(QPen(QColor(90, 90, 90), 2));
    p.setBrush(kNavy);
    p.drawRoundedRect(QRectF(200, 220, 320, 64), 10, 10);
    p.setPen(Qt::white);
    p.setFont(arial(22, true, true));
    p.drawText(QRectF(200, 220, 320, 64), Qt::AlignCenter, QStringLiteral("VELTRANIS"));

    const QColor lights[] = {QColor(0, 200, 0), QColor(255, 170, 0), QColor(220, 0, 0),
                             QColor(0, 200, 0)};
    p.setFont(arial(10, true));
    const char* names[] = {"PWR", "TX", "ALM", "RX"};
    for (int i = 0; i < 4; ++i) {
      const QPointF c(230 + 86 * i, 330);
      p.setPen(QPen(QColor(60, 60, 60), 2));
      p.setBrush(lights[i]);
      p.drawEllipse(c, 12, 12);
      p.setPen(QColor(50, 50, 50));
      p.drawText(QRectF(c.x() - 40, c.y() + 16, 80, 22), Qt::AlignCenter,
                 QString::fromLatin1(names[i]));
    }

    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.setBrush(QColor(40, 70, 40));
    p.drawRect(QRectF(220, 390, 280, 70));
    p.setPen(QColor(150, 240, 150));
    p.setFont(arial(20, true));
    p.drawText(QRectF(220, 390, 280, 70), Qt::AlignCenter, QStringLiteral("Q - QX"));

    p.setPen(QPen(QColor(30, 30, 30), 2));
    for (int i = 0; i < 12; ++i) {
      p.setBrush(QColor(30, 110, 40));
      p.drawRect(QRectF(200 + 27 * i, 500, 24, 40));
      p.setBrush(QColor(190, 190, 190));
      p.drawEllipse(QPointF(212 + 27 * i, 514), 7, 7);
    }
  });
}

namespace {
// The shipped copy of a drawing, when it was made at exactly this size and pixel ratio: loading
// it costs a fraction of drawing it. Null otherwise.
QPixmap shipped(const QString& name, QSize size, qreal dpr) {
  [[maybe_unused]] static const bool loaded = (load_shipped_pictures(), true);
  QPixmap pm(QStringLiteral(":/pictures/") + name);
  if (pm.isNull() || pm.size() != size * dpr) return {};
  pm.setDevicePixelRatio(dpr);
  return pm;
}
}  // namespace

QPixmap logo_picture(QSize size, qreal dpr) {
  QPixmap pm = shipped(QStringLiteral("logo.png"), size, dpr);
  return pm.isNull() ? draw_logo(size, dpr) : pm;
}

QPixmap product_picture(QSize size, qreal dpr) {
  QPixmap pm = shipped(QStringLiteral("product.png"), size, dpr);
  return pm.isNull() ? draw_product(size, dpr) : pm;
}

QPixmap icon_picture(int size) {
  QPixmap pm(128, 128);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 6, 0, 122);
  sky.setColorAt(0, QColor(0x1c, 0x4f, 0x9c));
  sky.setColorAt(1, QColor(0x00, 0x28, 0x6e));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(QRectF(6, 6, 116, 116), 20, 20);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x8c, 0xc8, 0xff), 6, Qt::SolidLine, Qt::RoundCap));
  p.drawArc(QRectF(36, 22, 56, 56), 45 * 16, 90 * 16);
  p.drawArc(QRectF(22, 8, 84, 84), 45 * 16, 90 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(64, 42), 7, 7);
  p.setPen(QPen(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(64, 49), QPointF(64, 70));
  const QPointF legs[] = {{40, 70}, {64, 108}, {88, 70}};
  p.drawPolyline(legs, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0xb0, 0x00));
  p.drawRoundedRect(QRectF(30, 66, 68, 8), 4, 4);
  p.end();
  return size == 128 ? pm : pm.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace vlt::qt
