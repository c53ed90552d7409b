// Texts of the settings file reach the core as it holds every text, one Latin-1 byte per
// character: the access codes, which go to the peripheral byte for byte, and the device names of
// the notices. The device path itself stays as the file system spells it.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "qt/qt_serial_port.h"
#include "qt/settings.h"

namespace vlt::qt {
namespace {

TEST(SettingsText, AccessCodesAndDeviceNamesReachTheCoreAsLatin1) {
  QTemporaryDir dir;
  const QString path = dir.filePath("configuratore.ini");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // UTF-8, as an editor saves it: a-grave, e-acute, the euro sign.
    file.write("[access]\ncurrent=kimb\xC3\xA0l47\nold=caf\xC3\xA9\xE2\x82\xAC\n"
               "[ports]\ncom1=/dev/serial/by-id/usb-Citt\xC3\xA0\n");
  }
  const Settings s = Settings::load_file(path);
  EXPECT_EQ(s.codes.attuale, "kimb\xE0l47");
  EXPECT_EQ(s.codes.old, "caf\xE9?") << "a character Latin-1 lacks";
  EXPECT_EQ(s.ports[0], "/dev/serial/by-id/usb-Citt\xC3\xA0") << "the path as the file system has it";

  const QtSerialPort port(s.ports);
  EXPECT_EQ(port.device_name(), "/dev/serial/by-id/usb-Citt\xE0");
  EXPECT_EQ(core_text(QString::fromUtf8("\xC3\xA0\xE2\x82\xAC")), "\xE0?");
}

}  // namespace
}  // namespace vlt::qt
