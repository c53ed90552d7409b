// The settings file: what it holds wins, what it lacks keeps the defaults; the first start writes
// it with the defaults and no later start changes it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "qt/settings.h"

namespace vlt::qt {
namespace {

const std::array<std::string, 8> kDefaultPorts{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyUSB2",
                                               "/dev/ttyUSB3", "/dev/ttyACM0", "/dev/ttyACM1",
                                               "/dev/ttyS0",   "/dev/ttyS1"};

QByteArray bytes_of(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

TEST(Settings, DefaultsFillWhatTheFileLacks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("configuratore.ini");
  write(path, "[access]\nold=vecchio8\ncurrent=\n[ports]\ncom1=/dev/ttyUSB0\ncom8=/dev/pts/7\n");
  const Settings some = Settings::load_file(path);
  EXPECT_EQ(some.codes.attuale, "kimbal47") << "an empty value keeps the default";
  EXPECT_EQ(some.codes.old, "vecchio8");
  EXPECT_EQ(some.ports[0], "/dev/ttyUSB0");
  EXPECT_EQ(some.ports[1], "/dev/ttyUSB1");
  EXPECT_EQ(some.ports[6], "/dev/ttyS0");
  EXPECT_EQ(some.ports[7], "/dev/pts/7");
}

// The first start writes every value, in a folder it makes; the next start reads it untouched.
TEST(Settings, AMissingFileIsWrittenOnceWithTheDefaults) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Dalventico/configuratore.ini");

  const Settings first = Settings::load_file(path);
  EXPECT_EQ(first.codes.attuale, "kimbal47");
  EXPECT_EQ(first.codes.old, "lundaket");
  EXPECT_EQ(first.ports, kDefaultPorts);

  ASSERT_TRUE(QFile::exists(path));
  QSettings written(path, QSettings::IniFormat);
  EXPECT_EQ(written.value("access/current").toString(), "kimbal47");
  EXPECT_EQ(written.value("access/old").toString(), "lundaket");
  for (std::size_t n = 0; n < 8; ++n) {
    EXPECT_EQ(written.value(QStringLiteral("ports/com%1").arg(n + 1)).toString().toStdString(),
              kDefaultPorts[n]);
  }

  const QByteArray once = bytes_of(path);
  const Settings second = Settings::load_file(path);
  EXPECT_EQ(second.ports, kDefaultPorts);
  EXPECT_EQ(bytes_of(path), once);
}

// A file that exists is the user's: never rewritten, whatever it holds or lacks.
TEST(Settings, AnExistingFileIsNeverChanged) {
  struct Case {
    const char* what;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"user values with a comment, out of order",
       "; my adapter\n[ports]\ncom3=/dev/serial/by-id/usb-FTDI_FT232R-if00-port0\n"
       "[access]\ncurrent=altro123\n"},
      {"empty", ""},
      {"not INI at all", "\x01\x02 garbage = = [\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString path = dir.filePath("configuratore.ini");
    write(path, c.bytes);
    Settings::load_file(path);
    Settings::load_file(path);
    EXPECT_EQ(bytes_of(path), c.bytes);
  }
  QTemporaryDir dir;
  const QString path = dir.filePath("configuratore.ini");
  write(path, cases[0].bytes);
  const Settings s = Settings::load_file(path);
  EXPECT_EQ(s.ports[2], "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0");
  EXPECT_EQ(s.ports[0], "/dev/ttyUSB0");
  EXPECT_EQ(s.codes.attuale, "altro123");
  EXPECT_EQ(s.codes.old, "lundaket");
}

// A place the file cannot be made (a file stands where its folder should): the program runs on
// its defaults.
TEST(Settings, AFileThatCannotBeWrittenLeavesTheDefaults) {
  QTemporaryDir dir;
  write(dir.filePath("Dalventico"), "a file, not a folder");
  const QString path = dir.filePath("Dalventico/configuratore.ini");
  const Settings s = Settings::load_file(path);
  EXPECT_EQ(s.ports, kDefaultPorts);
  EXPECT_EQ(s.codes.attuale, "kimbal47");
  EXPECT_FALSE(QFile::exists(path));
}

// The file lies in the user's configuration folder: XDG_CONFIG_HOME when it is an absolute path,
// otherwise ~/.config, never a folder relative to wherever the program was started.
TEST(Settings, TheFileLiesInTheUsersConfigurationFolder) {
  struct Restore {
    QByteArray home = qgetenv("HOME"), xdg = qgetenv("XDG_CONFIG_HOME");
    bool had_xdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    ~Restore() {
      qputenv("HOME", home);
      if (had_xdg) qputenv("XDG_CONFIG_HOME", xdg);
      else qunsetenv("XDG_CONFIG_HOME");
    }
  } restore;
  qputenv("HOME", "/home/tecnico");
  struct Case {
    const char* xdg;  // null: unset
    const char* file;
  };
  const Case cases[] = {
      {nullptr, "/home/tecnico/.config/Dalventico/configuratore.ini"},
      {"", "/home/tecnico/.config/Dalventico/configuratore.ini"},
      {"/srv/conf", "/srv/conf/Dalventico/configuratore.ini"},
      {"conf", "/home/tecnico/.config/Dalventico/configuratore.ini"},
      {"./.config", "/home/tecnico/.config/Dalventico/configuratore.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg) qputenv("XDG_CONFIG_HOME", c.xdg);
    else qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Settings::file_path(), QString::fromLatin1(c.file));
  }
}

}  // namespace
}  // namespace vlt::qt
