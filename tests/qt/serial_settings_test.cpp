// The settings file: what it holds wins, what it lacks keeps the defaults; the first start writes
// it with the defaults and no later start changes it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <pwd.h>
#include <unistd.h>

#include "../file_states.h"
#include "../temp_folder.h"
#include "qt/settings.h"
#include "qt_program.h"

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
// otherwise ~/.config, never a folder relative to wherever the program was started. Without HOME
// the home folder is the one of the user's account, not the root of the file system.
TEST(Settings, TheFileLiesInTheUsersConfigurationFolder) {
  testing_support::ScopedEnv home("HOME", nullptr), xdg("XDG_CONFIG_HOME", nullptr);
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  const std::string own = std::string(account->pw_dir) + "/.config/Dalventico/configuratore.ini";
  struct Case {
    const char* home;  // null: unset
    const char* xdg;   // null: unset
    std::string file;
  };
  const Case cases[] = {
      {"/home/tecnico", nullptr, "/home/tecnico/.config/Dalventico/configuratore.ini"},
      {"/home/tecnico", "", "/home/tecnico/.config/Dalventico/configuratore.ini"},
      {"/home/tecnico", "/srv/conf", "/srv/conf/Dalventico/configuratore.ini"},
      {"/home/tecnico", "conf", "/home/tecnico/.config/Dalventico/configuratore.ini"},
      {"/home/tecnico", "./.config", "/home/tecnico/.config/Dalventico/configuratore.ini"},
      {nullptr, nullptr, own},
      {"", nullptr, own},
      {nullptr, "conf", own},
      {nullptr, "/srv/conf", "/srv/conf/Dalventico/configuratore.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("HOME ") + (c.home ? c.home : "(unset)") + ", XDG_CONFIG_HOME " +
                 (c.xdg ? c.xdg : "(unset)"));
    home.set(c.home);
    xdg.set(c.xdg);
    EXPECT_EQ(Settings::file_path().toStdString(), c.file);
  }
}

// What a load gives, in one line: the codes (a long one by its length), the first device, the
// notices.
std::string summary(const Settings& s) {
  const auto code = [](const std::string& c) {
    return c.size() <= 40 ? c : std::to_string(c.size()) + " characters";
  };
  std::string out = code(s.codes.attuale) + " " + code(s.codes.old) + " " + s.ports[0];
  for (const std::string& n : s.notices) out += " | " + n;
  return out;
}

// Only a regular file is read (a symbolic link to one followed), and nothing is ever waited on:
// anything else gives the defaults and a notice naming it, and stays as it was, with nothing
// written beside it. Run as an ordinary user (root reads every file), in a child that shows as
// "hung" should the load wait.
TEST(Settings, WhatIsNoRegularFileGivesTheDefaultsWithANoticeAndIsLeftAlone) {
  namespace fs = std::filesystem;
  namespace st = vlt::file_states;
  const std::string user_file = "[access]\ncurrent=altro123\n[ports]\ncom1=/dev/pts/9\n";
  const std::string defaults = "kimbal47 lundaket /dev/ttyUSB0";
  const auto notice = [](const std::string& path, const std::string& why) {
    return " | Impossibile leggere " + path + ": " + why + "; si usano le impostazioni predefinite.";
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
    // What the load gives, from the file's path.
    std::function<std::string(const std::string& path)> expected;
  };
  const auto state = [&user_file](st::State s) {
    return [s, &user_file](const std::string& path) { st::make(path, s, user_file); };
  };
  const auto unread = [&](const char* why) {
    return [&, why](const std::string& path) { return defaults + notice(path, why); };
  };
  const Case cases[] = {
      {"a FIFO", state(st::State::fifo), unread("non \xE8 un file ordinario")},
      {"a folder", state(st::State::folder), unread("\xE8 una cartella")},
      {"a file the user may not read", state(st::State::unreadable), unread("accesso negato")},
      {"a symbolic link to a device",
       [](const std::string& path) { fs::create_symlink("/dev/null", path); },
       unread("non \xE8 un file ordinario")},
      {"a symbolic link to nothing",
       [](const std::string& path) { fs::create_symlink("altrove.ini", path); },
       unread("il collegamento porta a un file inesistente")},
      {"larger than any settings file",
       [](const std::string& path) {
         st::make(path, st::State::bytes, "[access]\ncurrent=" + std::string(1 << 20, 'x') + "\n");
       },
       unread("file troppo grande")},
      {"a symbolic link to a file", state(st::State::link),
       [](const std::string&) { return std::string("altro123 lundaket /dev/pts/9"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder dir{"vlt_settings_"};
    const std::string path = dir.file("configuratore.ini");
    c.make(path);
    const st::Seen before = st::seen(path);
    const std::size_t entries = dir.entries();
    const std::string got = st::as_checker(
        [&path] { return summary(Settings::load_file(QString::fromStdString(path))); },
        std::chrono::seconds(60));
    EXPECT_EQ(got, c.expected(path));
    EXPECT_EQ(st::seen(path), before);
    EXPECT_EQ(dir.entries(), entries) << "nothing written beside it";
  }
}

// The unit takes codes of eight characters. A longer one is named at start-up with its length,
// and still used as it is; a file without codes gives no such notice.
TEST(Settings, AnAccessCodeLongerThanEightCharactersIsNamedAndStillUsed) {
  struct Case {
    std::size_t current, old;  // lengths; 0: not in the file
    std::vector<std::string> notices;
  };
  const auto named = [](const char* key, std::size_t length) {
    return std::string("Il codice di accesso \"") + key + "\" in %1 ha " + std::to_string(length) +
           " caratteri invece di 8.";
  };
  const Case cases[] = {
      {8, 8, {}},
      {0, 0, {}},
      {3, 7, {}},
      {9, 8, {named("current", 9)}},
      {8, 10000, {named("old", 10000)}},
      {12, 20, {named("current", 12), named("old", 20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("current " + std::to_string(c.current) + ", old " + std::to_string(c.old));
    QTemporaryDir dir;
    const QString path = dir.filePath("configuratore.ini");
    const std::string current(c.current, 'c'), old(c.old, 'o');
    QByteArray bytes = "[access]\n";
    if (c.current) bytes += "current=" + QByteArray::fromStdString(current) + "\n";
    if (c.old) bytes += "old=" + QByteArray::fromStdString(old) + "\n";
    write(path, bytes);
    const Settings s = Settings::load_file(path);
    EXPECT_EQ(s.codes.attuale, c.current ? current : "kimbal47");
    EXPECT_EQ(s.codes.old, c.old ? old : "lundaket");
    std::vector<std::string> expected;
    for (const std::string& n : c.notices) {
      expected.push_back(QString::fromStdString(n).arg(path).toStdString());
    }
    EXPECT_EQ(s.notices, expected);
  }
}

}  // namespace
}  // namespace vlt::qt
