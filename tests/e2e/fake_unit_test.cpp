// tools/fake_peripheral as a person uses it: a stable path to its terminal while it runs; and the
// tests' own checks of a port left behind, on that path.

#include <unistd.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

#include "pty_fixture.h"
#include "qt/qt_serial_port.h"

namespace vlt::e2e {
namespace {

TEST(FakeUnitLink, NamesItsTerminalUnderAStablePathUntilItEnds) {
  const fs::path link = fs::temp_directory_path() / ("vlt_unit_" + std::to_string(::getpid()));
  fs::remove(link);
  // A link left by a unit killed outright is taken over; a second start replaces it.
  fs::create_symlink("/dev/null", link);
  for (const bool by_signal : {true, false}) {
    SCOPED_TRACE(by_signal ? "ended by SIGTERM" : "ended by unplugging");
    QProcess unit;
    QStringList args{QStringLiteral("--link"), QString::fromStdString(link.string())};
    if (!by_signal) args << QStringLiteral("--unplug") << QStringLiteral("ident=0");
    unit.start(QString::fromStdString(fake_peripheral_path()), args);
    ASSERT_TRUE(unit.waitForReadyRead(5000)) << unit.readAllStandardError().toStdString();
    const std::string pty = unit.readLine().trimmed().toStdString();
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), pty);
    if (by_signal) {
      unit.terminate();
    } else {
      // The access code makes it unplug at once.
      FILE* f = std::fopen(link.c_str(), "w");
      ASSERT_NE(f, nullptr);
      std::fputs("kimbal47", f);
      std::fclose(f);
    }
    ASSERT_TRUE(unit.waitForFinished(5000));
    EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "removed at exit";
  }
  // Anything but a symbolic link is left alone, and the unit does not start.
  { std::ofstream(link) << "mine"; }
  QProcess refused;
  refused.start(QString::fromStdString(fake_peripheral_path()), {QStringLiteral("--link"), QString::fromStdString(link.string())});
  ASSERT_TRUE(refused.waitForFinished(5000));
  EXPECT_NE(refused.exitCode(), 0);
  EXPECT_TRUE(fs::is_regular_file(link));
  fs::remove(link);
}

// The checks that a program left its port closed and unlocked look for the lock file and the open
// descriptor by the device's path: they must find both while the port is open, or they would pass
// whatever the program left behind.
TEST(FakeUnitLink, TheLockAndTheOpenPortAreFoundByThePathTheProgramWasGiven) {
  FakeUnit unit;
  unit.start({});
  ASSERT_FALSE(HasFatalFailure());
  struct Row {
    const char* name;
    std::string device;
  };
  for (const Row& row : {Row{"the unit's link", unit.path()}, Row{"the terminal", unit.pts()}}) {
    SCOPED_TRACE(row.name);
    qt::QtSerialPort port({row.device, "", "", "", "", "", "", ""});
    port.set_port_number(1);
    ASSERT_TRUE(port.open()) << port.last_error_text();
    EXPECT_TRUE(fs::exists(lock_file_of(row.device))) << lock_file_of(row.device);
    EXPECT_EQ(lock_owner(row.device), ::getpid()) << lock_file_of(row.device);
    EXPECT_TRUE(holds_open(row.device));
    port.close();
    EXPECT_EQ(lock_owner(row.device), 0) << lock_file_of(row.device);
    EXPECT_FALSE(holds_open(row.device));
  }
}

}  // namespace
}  // namespace vlt::e2e
