#pragma once
// How the models' colours, fonts and twip places become Qt's.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

#include <string>
#include <string_view>

#include "form/colours.h"

class QWidget;

namespace vlt::qt {

// The models hold texts as the program's files do: one byte per character, Latin-1. Every text
// that crosses to or from a widget goes through these two, so a name read from data.net shows as
// it is and comes back as the same bytes; a typed character outside Latin-1 becomes "?".
inline QString to_qstring(std::string_view s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
inline std::string to_model_text(const QString& s) { return s.toLatin1().toStdString(); }

// &H00BBGGRR literal colours as they are; system colours (high bit) from the application palette.
QColor to_qcolor(Colour c);

// Arial at a point size, every attribute set explicitly so that nothing is inherited from a
// parent widget's font. One font for each size and style, made once and shared by every widget.
const QFont& arial(double points, bool bold = false, bool italic = false);
// The windows' own face, Arial 9, made the application's font, so that nothing draws in a face
// the windows do not use and no further font file is loaded.
void use_program_font();

// 15 twips are one pixel at 96 dpi.
constexpr int px(int twips) { return twips / 15; }
inline QRect twips(int left, int top, int width, int height) {
  return {px(left), px(top), px(width), px(height)};
}

// Sets `role` for an enabled widget only: a disabled one keeps the platform's disabled colour.
void set_live_colour(QPalette& pal, QPalette::ColorRole role, const QColor& c);
// Paints a push button's face in a literal colour; disabled, it is drawn paler with a grey caption.
void set_face(QWidget* w, Colour c);
// Text colour of an enabled label; a disabled one greys as the platform draws it.
void set_text_colour(QWidget* w, Colour c);

}  // namespace vlt::qt
