#include "qt/splash_window.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <utility>

#include "qt/look.h"
#include "qt/pictures.h"
#include "qt/widgets.h"

namespace vlt::qt {

namespace {

QString q(const std::string& s) { return to_qstring(s); }

// "OK" closes the splash and "Uscita" lies under it in the main window. For the double-click
// interval after a click on "OK", a press where that click was is the second click of a double
// click: ignored, with its release, also when the button is held down longer. Then the guard goes.
class DoubleClickGuard final : public QObject {
 public:
  explicit DoubleClickGuard(QPoint clicked_at) : QObject(qApp), at_(clicked_at) {
    qApp->installEventFilter(this);
    QTimer::singleShot(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this, [this] {
      over_ = true;
      if (!held_) deleteLater();
    });
  }

  bool eventFilter(QObject* o, QEvent* e) override {
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick &&
        t != QEvent::MouseButtonRelease)
      return false;
    // A new splash is not the one this guard was made for.
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || qobject_cast<SplashWindow*>(w->window())) return false;
    if (t == QEvent::MouseButtonRelease) {
      if (!held_) return false;
      held_ = false;
      if (over_) deleteLater();
      return true;
    }
    const QPoint d = static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - at_;
    const int near = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    if (over_ || std::abs(d.x()) > near || std::abs(d.y()) > near) return false;
    held_ = true;
    return true;
  }

 private:
  QPoint at_;
  bool over_ = false;
  bool held_ = false;  // a press was ignored and its release is still to come
};

}  // namespace

SplashWindow::SplashWindow(const shell::Form_titolo& m, BindingHub& hub,
                           std::function<void()> on_ok)
    : FixedWindow(nullptr, kNoControlBox) {
  setObjectName(QStringLiteral("Form_titolo"));
  setWindowTitle(q(m.caption));
  setFont(arial(9));
  place_client_area(this, twips(2130, 1575, 10530, 8250));

  QGroupBox* frame = place_frame(this, {}, rect());
  auto* picture = new QLabel(frame);
  picture->setObjectName(QStringLiteral("Image2"));
  picture->setGeometry(twips(240, 360, 5535, 4815));
  picture->setFrameShape(QFrame::Box);
  // Drawn at the size it shows: nothing to scale when the splash first paints.
  picture->setPixmap(product_picture(picture->contentsRect().size(), picture->devicePixelRatioF()));
  picture->setAccessibleName(QStringLiteral("VELTRANIS"));

  // The four texts from the top of their frame down, each line as tall as its font needs.
  QGroupBox* texts = place_frame(frame, {}, twips(5880, 4200, 4575, 3135));
  struct Line {
    const Label& label;
    const char* name;
    QFont font;
  };
  const Line lines[] = {{m.Label1, "Label1", arial(15.75, true)},
                        {m.Label2, "Label2", arial(9.75, true)},
                        {m.Label3, "Label3", arial(6.75, true)},
                        {m.Label4, "Label4", arial(9.75, true)}};
  int top = 24;
  for (const Line& line : lines) {
    const int height = QFontMetrics(line.font).height() + 12;
    QLabel* l = place_label(texts, q(line.label.caption), {12, top, texts->width() - 24, height},
                            line.font, Qt::AlignCenter);
    l->setObjectName(QString::fromLatin1(line.name));
    top += height + 14;
  }

  FaceButton* ok = place_button(frame, "Cmd_OK", twips(8760, 7620, 1515, 495), arial(12, true));
  ok->setText(q(m.Cmd_OK.caption));
  ok->setDefault(true);
  ok->installEventFilter(this);
  connect(ok, &QPushButton::clicked, this, [this, &hub, on_ok = std::move(on_ok)] {
    if (const auto at = std::exchange(pressed_at_, std::nullopt)) new DoubleClickGuard(*at);
    hub.act(on_ok);
  });
}

bool SplashWindow::eventFilter(QObject* o, QEvent* e) {
  // Where the mouse pressed "OK"; a click by the keyboard has no such place.
  if (e->type() == QEvent::MouseButtonPress)
    pressed_at_ = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
  if (e->type() == QEvent::KeyPress) pressed_at_.reset();
  return FixedWindow::eventFilter(o, e);
}

}  // namespace vlt::qt
