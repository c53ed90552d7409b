#include "qt/other_windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "qt/builder.h"
#include "qt/look.h"
#include "qt/pictures.h"
#include "qt/widgets.h"
#include "qt/window_hints.h"

namespace vlt::qt {

namespace {
constexpr Colour kActiveBorder = 0x8000000A;
constexpr Colour kDarkShadow = 0x80000015;
constexpr Qt::WindowFlags kNoControlBox = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
// A tool window, which window managers keep over the main window (its transient) and give no
// minimise button of its own, so no later notice hides behind a minimised one; it never takes the
// keyboard focus.
constexpr Qt::WindowFlags kNoticeWindow = Qt::Tool | Qt::CustomizeWindowHint |
                                          Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus;

QString q(const std::string& s) { return to_qstring(s); }

void fill(QWidget* w, Colour c) {
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, to_qcolor(c));
  w->setPalette(pal);
}
// One row of the editor: a name box and a code box, both right-justified.
void entry_row(Builder& ui, QWidget* frame, int row, const char* name_prefix, TextBox& name,
               QRect name_place, const char* code_prefix, TextBox& code, QRect code_place,
               const QString& who) {
  const std::string n = std::to_string(row);
  ui.text(frame, (name_prefix + n).c_str(), name, name_place, who + QStringLiteral(" nome"))
      ->setAlignment(Qt::AlignRight);
  ui.text(frame, (code_prefix + n).c_str(), code, code_place, who + QStringLiteral(" codice"))
      ->setAlignment(Qt::AlignRight);
}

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

FixedWindow::FixedWindow(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {
  ask_no_control_box(this);
}

void FixedWindow::closeEvent(QCloseEvent* e) { e->setAccepted(closable_); }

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

namespace {
const QRect kMessagePlace = twips(2355, 6150, 9660, 675);
const QRect kMessageText = twips(60, 120, 9555, 375);
}  // namespace

MessageWindow::MessageWindow(shell::MessageWindow& m, BindingHub& hub)
    : FixedWindow(nullptr, kNoticeWindow), text_(new WrapLabel(this)), binding_(hub) {
  setObjectName(QStringLiteral("Frm_mess"));
  setWindowTitle(q(m.caption));
  // A notice never takes the keyboard away from the window the user works in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  fill(this, colours::window_background);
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
  if (fitted_ == text_->text()) return;
  fitted_ = text_->text();
  const int height = std::max(kMessageText.height(), text_->text_height(text_->width()));
  if (height == text_->height()) return;
  text_->resize(text_->width(), height);
  setFixedSize(width(), kMessagePlace.height() - kMessageText.height() + height);
}

PopupWindow::PopupWindow(shell::ProgrammingPopup& m, BindingHub& hub)
    : QWidget(nullptr, kNoticeWindow | Qt::FramelessWindowHint),
      binding_(hub) {
  setObjectName(QStringLiteral("Form_ok"));
  setWindowTitle(QString::fromLatin1(shell::ProgrammingPopup::kText));
  setAttribute(Qt::WA_ShowWithoutActivating);
  fill(this, kDarkShadow);
  place_client_area(this, twips(4800, 5805, 4350, 720));
  QGroupBox* frame = place_frame(this, {}, twips(120, 0, 4155, 615), "Frm_ok");
  fill(frame, kDarkShadow);
  QLabel* text = place_label(frame, QString::fromLatin1(shell::ProgrammingPopup::kText),
                             twips(480, 180, 3195, 375), arial(14.25, true));
  set_text_colour(text, colours::pure_green);
  binding_.bind_notice([&m] { return m.shown(); }, this);
}

EditorWindow::EditorWindow(netcodes::Form_dati& m, BindingHub& hub)
    : FixedWindow(nullptr, kNoControlBox), binding_(hub) {
  setObjectName(QStringLiteral("Form_dati"));
  setWindowTitle(q(m.caption));
  setFont(arial(9));
  setFixedSize(px(9315), px(7455));
  Builder ui(binding_);

  QGroupBox* base = place_frame(this, {}, twips(60, 60, 9195, 7335), "Frm_dati_base");
  fill(base, kActiveBorder);
  for (auto [model, name, left] : {std::tuple{&m.Label1, "Label1", 1200},
                                   std::tuple{&m.Label2, "Label2", 5820}}) {
    QLabel* l = ui.label(base, name, *model, twips(left, 360, 2835, 315), arial(12, true, true),
                         Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
  }

  QGroupBox* centrali = place_frame(base, {}, twips(120, 780, 4695, 4875), "Frm_centrali");
  for (int c = 0; c < netcodes::NUM_CENTRALI; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const int top = 300 + 300 * c;
    const QString who = QStringLiteral("Centrale %1").arg(c + 1);
    auto* opt = new QRadioButton(centrali);
    opt->setObjectName(QStringLiteral("Opt_c%1").arg(c));
    opt->setGeometry(twips(120, top, 195, 255));
    opt->setAccessibleName(who);
    grow_to_fit(opt);  // the platform's indicator is a pixel wider than the design place
    binding_.bind(m.Opt_c[i], opt, [&m, c] { m.Opt_c_Click(c); });
    entry_row(ui, centrali, c, "Txt_c", m.Txt_c[i], twips(420, top, c < 3 ? 3195 : 3200, 285),
              "txt_c_c", m.txt_c_c[i], twips(3720, top, 855, 285), who);
  }

  QGroupBox* ripetitori = place_frame(base, {}, twips(4980, 720, 4095, 6495), "Frm_ripetitori");
  for (int p = 0; p < netcodes::NUM_PERIFERICHE; ++p) {
    const auto i = static_cast<std::size_t>(p);
    const int top = 300 + 300 * p;
    entry_row(ui, ripetitori, p, "Txt_r", m.Txt_r[i], twips(240, top, 2775, p == 0 ? 285 : 315),
              "Txt_c_r", m.Txt_c_r[i], twips(3120, top, 855, 285),
              QStringLiteral("Periferia %1").arg(p + 1));
  }

  ui.button(base, "cmd_ok", m.cmd_ok, twips(960, 6060, 1275, 555), 0, [&m] { m.cmd_ok_Click(); },
            arial(9, true));
  QFont sans(QStringLiteral("MS Sans Serif"));
  sans.setPointSizeF(8.25);
  sans.setBold(true);
  sans.setItalic(false);
  ui.button(base, "Cmd_annulla", m.Cmd_annulla, twips(3300, 6060, 1155, 555), 0,
            [&m] { m.Cmd_annulla_Click(); }, sans);
  binding_.bind_shown([&m] { return m.visible; }, this, [&m] { return m.openings; });
}

}  // namespace vlt::qt
