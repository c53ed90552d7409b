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

QAccessibleInterface* accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// What a screen reader, an on-screen keyboard or a test driver does reaches the models, as typing
// and clicking do: text set through the accessibility interface, options toggled through it, rows
// chosen without the list's own popup.
TEST_F(Readable, EditsThroughTheAccessibilityInterfaceReachTheModels) {
  start_shown();
  link::MainControls& m = form->w;
  QAccessibleEditableTextInterface* code = accessible(find<QLineEdit>("Txt_cod_periferica"))
                                               ->editableTextInterface();
  ASSERT_NE(code, nullptr);
  code->insertText(0, q("123"));
  EXPECT_EQ(m.Txt_cod_periferica.text, "123");
  code->replaceText(1, 3, q("9"));
  EXPECT_EQ(m.Txt_cod_periferica.text, "19");
  accessible(find<QLineEdit>("Txt_rx1"))->setText(QAccessible::Value, q("160.5"));
  EXPECT_EQ(m.Txt_rx1.text, "160.5");

  // A list's edit field: typed text, no row.
  auto* kind = find<QComboBox>("Cmb_uscita1");
  m.Cmb_uscita[0].select(1);
  face->refresh();
  accessible(kind->lineEdit())->editableTextInterface()->replaceText(0, 7, q("Mono"));
  EXPECT_EQ(m.Cmb_uscita[0].text(), "Mono");
  EXPECT_EQ(m.Cmb_uscita[0].list_index(), -1);
  // A row chosen by other means than the popup (a driver setting the index).
  kind->setCurrentIndex(1);
  EXPECT_EQ(m.Cmb_uscita[0].list_index(), 1);
  EXPECT_EQ(m.Cmb_uscita[0].text(), "Monost.");

  for (const char* name : {"Opt_tx_doppio_abilitata", "Check2"}) {
    SCOPED_TRACE(name);
    QAccessibleActionInterface* act = accessible(find<QWidget>(name))->actionInterface();
    ASSERT_NE(act, nullptr);
    ASSERT_TRUE(act->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    act->doAction(QAccessibleActionInterface::toggleAction());
  }
  EXPECT_TRUE(m.Opt_tx_doppio_abilitata.value);
  EXPECT_FALSE(m.Opt_tx_doppio_disabilitata.value);
  EXPECT_EQ(m.Check2.value, 1);
  accessible(find<QWidget>("Check2"))->actionInterface()->doAction(
      QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(m.Check2.value, 0);

  // A row the user chooses runs the list's Click once, and a row chosen again runs it again.
  int clicks = 0;
  ComboBox& central = m.Cmb_cod_rete_centrale;
  central.on_click = [&clicks] { ++clicks; };
  central.on_change = nullptr;
  central.set_enabled(true);
  face->refresh();
  auto* central_list = find<QComboBox>("Cmb_cod_rete_centrale");
  central_list->setFocus();
  QTest::keyClick(central_list, Qt::Key_Down);
  EXPECT_EQ(central.list_index(), 0);
  EXPECT_EQ(clicks, 1);
  emit central_list->activated(0);  // the popup's row under the mouse, chosen again
  EXPECT_EQ(clicks, 2);

  // The refresh still writes without being taken for the user.
  const int before = user_actions;
  m.Txt_rx1.text = "170";
  m.Cmb_uscita[0].select(0);
  m.Check2.value = 1;
  face->refresh();
  EXPECT_EQ(user_actions, before);
  EXPECT_EQ(find<QLineEdit>("Txt_rx1")->text(), q("170"));
  EXPECT_EQ(kind->currentText(), q("Bistabile"));
}

}  // namespace
}  // namespace vlt::qt
