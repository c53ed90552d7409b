#include "qt/look.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <map>
#include <tuple>

namespace vlt::qt {

namespace {
// The system colour indexes the windows use, in the order of the platform's colour table.
QColor system_colour(std::uint32_t index) {
  const QPalette pal = QApplication::palette();
  switch (index) {
    case 4: return pal.color(QPalette::Window);       // menu
    case 5: return pal.color(QPalette::Base);         // window background
    case 8: return pal.color(QPalette::Text);         // window text
    case 10: return pal.color(QPalette::Mid);         // active border
    case 15: return pal.color(QPalette::Button);      // button face
    case 18: return pal.color(QPalette::ButtonText);  // button text
    case 21: return pal.color(QPalette::Shadow);      // 3-D dark shadow
    default: return pal.color(QPalette::Window);
  }
}
}  // namespace

QColor to_qcolor(Colour c) {
  if (is_system_colour(c)) return system_colour(c & 0xFFu);
  return QColor(red_of(c), green_of(c), blue_of(c));
}

const QFont& arial(double points, bool bold, bool italic) {
  // A handful of sizes and styles; the GUI thread is the only caller.
  static std::map<std::tuple<int, bool, bool>, QFont> made;
  const auto key = std::tuple{static_cast<int>(points * 100 + 0.5), bold, italic};
  auto it = made.find(key);
  if (it == made.end()) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(false);
    it = made.emplace(key, f).first;
  }
  return it->second;
}

void use_program_font() {
  if (QApplication::font() != arial(9)) QApplication::setFont(arial(9));
}

void set_live_colour(QPalette& pal, QPalette::ColorRole role, const QColor& c) {
  pal.setColor(QPalette::Active, role, c);
  pal.setColor(QPalette::Inactive, role, c);
}

void set_face(QWidget* w, Colour c) {
  QPalette pal = w->palette();
  const QColor face = to_qcolor(c);
  set_live_colour(pal, QPalette::Button, face);
  set_live_colour(pal, QPalette::ButtonText, Qt::black);
  // Disabled, the face pales towards the standard one and the caption greys as on the
  // platform's own buttons, so an offered command stands out from one that is not.
  const QPalette standard = QApplication::palette();
  const QColor plain = standard.color(QPalette::Disabled, QPalette::Button);
  pal.setColor(QPalette::Disabled, QPalette::Button,
               QColor((face.red() + plain.red()) / 2, (face.green() + plain.green()) / 2,
                      (face.blue() + plain.blue()) / 2));
  pal.setColor(QPalette::Disabled, QPalette::ButtonText,
               standard.color(QPalette::Disabled, QPalette::ButtonText));
  w->setPalette(pal);
}

void set_text_colour(QWidget* w, Colour c) {
  QPalette pal = w->palette();
  set_live_colour(pal, QPalette::WindowText, to_qcolor(c));
  w->setPalette(pal);
}

}  // namespace vlt::qt
