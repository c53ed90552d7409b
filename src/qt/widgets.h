#pragma once
// Widgets placed at fixed design places, as every window of the program is laid out.

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace vlt::qt {

// A command button whose caption wraps onto more lines when it is wider than the button, as the
// long captions of the command frame need.
class FaceButton : public QPushButton {
  Q_OBJECT
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

// A label whose text wraps at blanks, and inside a word too long for one line, so that any text
// shows whole; each line is centred.
class WrapLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
  // The height the whole text needs at `width`.
  int text_height(int width) const;

 protected:
  void paintEvent(QPaintEvent* e) override;
};

QLabel* place_label(QWidget* parent, const QString& text, QRect r, const QFont& font,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A frame whose border runs through the middle of its caption.
QGroupBox* place_frame(QWidget* parent, const QString& title, QRect r, const char* name = nullptr);
// The colour of a frame's caption alone; the controls inside keep theirs.
void set_caption_colour(QGroupBox* frame, const QColor& c);
// Widens `w` to the width its caption needs where its place is too narrow for it; never narrows.
void grow_to_fit(QWidget* w);
// A window of fixed size whose client area, not its frame, lies at `r` on the screen.
void place_client_area(QWidget* window, QRect r);
FaceButton* place_button(QWidget* parent, const char* name, QRect r, const QFont& font);

}  // namespace vlt::qt
