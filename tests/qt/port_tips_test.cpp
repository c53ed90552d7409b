// The port field's tooltips in the running program: each "com N" shows the device behind it, as
// the settings file names it, marked while that device is missing.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "qt/application.h"
#include "qt/port_tips.h"
#include "qt_program.h"

namespace vlt::qt {
namespace {

// What the user sees on hovering `w`: Qt asks `w` (or its parents) for the tooltip at that moment.
void hover(QWidget* w) {
  QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
  QApplication::sendEvent(w, &e);
}

// The default devices depend on what this machine has plugged in.
QString as_here(int n, const QString& device) {
  return QStringLiteral("com %1: ").arg(n) + device +
         (QFile::exists(device) ? QString() : QStringLiteral(" (non presente)"));
}

class PortTipsTest : public ::testing::Test {
 protected:
  PortTipsTest() {
    device = dir.filePath("ttyUSB_present");
    QFile(device).open(QIODevice::WriteOnly);
    QFile settings(dir.filePath("settings.ini"));
    settings.open(QIODevice::WriteOnly);
    settings.write(("[ports]\ncom1=" + device + "\ncom2=" + dir.filePath("ttyUSB_missing") + "\n")
                       .toLocal8Bit());
    settings.close();
    app.emplace(ApplicationOptions{dir.path(), dir.filePath("settings.ini")});
    app->start();
    field = app->face().main_window().findChild<QComboBox*>(QStringLiteral("Cmb_com"));
  }

  QTemporaryDir dir;
  QString device;
  std::optional<Application> app;
  QComboBox* field = nullptr;
};

TEST_F(PortTipsTest, EachPortShowsItsDeviceAndWhetherItIsThere) {
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->count(), 8);
  const QString missing = dir.filePath("ttyUSB_missing");
  const QString expected[8] = {
      "com 1: " + device,
      "com 2: " + missing + " (non presente)",
      as_here(3, "/dev/ttyUSB2"),
      as_here(4, "/dev/ttyUSB3"),
      as_here(5, "/dev/ttyACM0"),
      as_here(6, "/dev/ttyACM1"),
      as_here(7, "/dev/ttyS0"),
      as_here(8, "/dev/ttyS1"),
  };
  hover(field->view()->viewport());
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(field->itemText(i), QStringLiteral("com %1").arg(i + 1)) << "the items stay as they are";
    EXPECT_EQ(field->itemData(i, Qt::ToolTipRole).toString(), expected[i]);
  }

  // The field tells the port its text names; hovering its edit part asks the field.
  hover(field->lineEdit());
  EXPECT_EQ(field->toolTip(), expected[0]);
  field->setCurrentIndex(1);
  hover(field->lineEdit());
  EXPECT_EQ(field->toolTip(), expected[1]);

  // Pulled out: marked at the next look, not at start-up only.
  QFile::remove(device);
  field->setCurrentIndex(0);
  hover(field->lineEdit());
  EXPECT_EQ(field->toolTip(), expected[0] + " (non presente)");
  hover(field->view()->viewport());
  EXPECT_EQ(field->itemData(0, Qt::ToolTipRole).toString(), expected[0] + " (non presente)");

  EXPECT_EQ(field->accessibleName(), QStringLiteral("Porta")) << "the tooltip is no name";
}

// A typed text that names no port: the field lists what every port stands for.
TEST(PortTips, ATextNamingNoPortListsEveryPort) {
  const std::array<std::string, 8> devices{"/nonexistent/a", "/nonexistent/b", "/nonexistent/c",
                                           "/nonexistent/d", "/nonexistent/e", "/nonexistent/f",
                                           "/nonexistent/g", "/nonexistent/h"};
  const QString tip = field_tip(QStringLiteral("com 9"), devices);
  EXPECT_EQ(tip.split('\n').size(), 8);
  EXPECT_TRUE(tip.startsWith("com 1: /nonexistent/a (non presente)\n"));
  EXPECT_TRUE(tip.endsWith("\ncom 8: /nonexistent/h (non presente)"));
  EXPECT_EQ(field_tip(QStringLiteral("com 8"), devices), "com 8: /nonexistent/h (non presente)");
}

}  // namespace
}  // namespace vlt::qt
