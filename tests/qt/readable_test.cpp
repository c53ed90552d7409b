// What a person sees and hears of the windows: disabled controls drawn disabled, texts shown
// whole, notices in sight, and edits from any input reaching the models.

#include <QAccessible>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "qt_program.h"

namespace vlt::qt {
namespace {

using testing_support::VirtualProgram;
using Readable = VirtualProgram;

[[maybe_unused]] QString q(const char* s) { return QString::fromUtf8(s); }

// A disabled control is drawn disabled, also on a coloured face: the caption greys, so the user
// sees which commands are offered.
TEST_F(Readable, DisabledControlsLookDisabled) {
  start_shown();
  for (QPushButton* b : face->main_window().findChildren<QPushButton*>()) {
    SCOPED_TRACE(b->objectName().toStdString());
    const QPalette pal = b->palette();
    EXPECT_NE(pal.color(QPalette::Disabled, QPalette::ButtonText),
              pal.color(QPalette::Active, QPalette::ButtonText));
    b->setEnabled(true);
    const QImage on = b->grab().toImage();
    b->setEnabled(false);
    EXPECT_NE(b->grab().toImage(), on);
  }

  link::MainControls& m = form->w;
  m.Lbl_stato.fore_colour = colours::green;
  m.Lbl_stato.enabled = false;
  m.Txt_rx1.back_colour = colours::yellow;
  m.Txt_rx1.enabled = false;
  face->refresh();
  const QPalette label = find<QLabel>("Lbl_stato")->palette();
  EXPECT_EQ(label.color(QPalette::Active, QPalette::WindowText), QColor(0, 192, 0));
  EXPECT_NE(label.color(QPalette::Disabled, QPalette::WindowText), QColor(0, 192, 0));
  const QPalette box = find<QLineEdit>("Txt_rx1")->palette();
  EXPECT_EQ(box.color(QPalette::Active, QPalette::Base), QColor(255, 255, 0));
  EXPECT_NE(box.color(QPalette::Disabled, QPalette::Base), QColor(255, 255, 0));
}

}  // namespace
}  // namespace vlt::qt
