// The QSerialPort adapter on pseudo-terminals and other device files: what it keeps of what
// nobody reads, and why an open fails, as the user is told it.

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <cerrno>
#include <QElapsedTimer>
#include <QEventLoop>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "link/link.h"
#include "pty_fixture.h"
#include "qt/qt_serial_port.h"

namespace vlt::qt {
namespace {

using e2e::Pty;

// Bytes as runs of one value ("z 65536, a 3000"), short enough for a failure message.
std::string runs(const std::string& bytes) {
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = std::min(bytes.find_first_not_of(bytes[at], at), bytes.size());
    out += (out.empty() ? "" : ", ") + std::string(1, bytes[at]) + " " + std::to_string(end - at);
    at = end;
  }
  return out;
}

void turn_events_for(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::array<std::string, 8> ports_with(const std::string& com3) { return {"", "", com3, "", "", "", "", ""}; }

// After "Disconnetti" the port stays open and nothing reads it: a unit that keeps sending must not
// fill the memory. What is kept is the newest, more than any answer needs.
TEST(SerialPortAdapter, KeepsOnlyTheNewestOfWhatNobodyReads) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  QtSerialPort port(ports_with(pty.path()));
  port.set_port_number(3);
  ASSERT_TRUE(port.open()) << port.last_error_text();
  std::string sent;
  for (int i = 0; sent.size() < 200000; ++i) sent += std::to_string(i) + ' ';
  pty.send(sent);
  turn_events_for(300);
  const std::string kept = port.read_all();
  EXPECT_LE(kept.size(), QtSerialPort::kUnreadKept);
  EXPECT_GE(kept.size(), 1000U);
  EXPECT_EQ(kept, sent.substr(sent.size() - kept.size())) << "the newest bytes, in order";

  // A reader that keeps up gets every byte.
  const std::string record(57, '\x11');
  pty.send(record);
  std::string got;
  QElapsedTimer clock;
  clock.start();
  while (got.size() < record.size() && clock.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    got += port.read_all();
  }
  EXPECT_EQ(got, record);
}

// A unit that takes nothing more (its buffer full) must not make the program's memory grow: what
// waits to be sent stays within the bound, and a write that would go beyond it is dropped whole,
// so the unit never gets part of one. A write longer than the bound goes out alone.
TEST(SerialPortAdapter, WhatWaitsForTheLineStaysWithinItsBound) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  QtSerialPort port(ports_with(pty.path()));
  port.set_port_number(3);
  ASSERT_TRUE(port.open()) << port.last_error_text();
  const std::size_t full = pty.fill('z');
  ASSERT_GT(full, 0U);

  constexpr std::size_t bound = QtSerialPort::kWriteQueued;
  struct Step {
    std::size_t size;
    char c;
    bool taken;
    bool drain_first;  // the unit takes everything before this write
  };
  const Step steps[] = {
      {3000, 'a', true, false},
      {2000, 'b', false, false},  // 5000 would wait
      {bound - 3000, 'c', true, false},  // exactly the bound
      {1, 'd', false, false},
      {10000, 'e', true, true},  // nothing waits: it goes, alone
      {1, 'f', false, false},
      {8, 'g', false, false},
  };
  std::string sent(full, 'z');
  std::size_t queued = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(1, s.c));
    if (s.drain_first) {
      EXPECT_EQ(runs(pty.receive(sent.size())), runs(sent));
      ASSERT_EQ(port.queued(), 0U);
      queued = 0;
      sent.assign(pty.fill('z'), 'z');
    }
    port.write(std::string(s.size, s.c));
    if (s.taken) {
      queued += s.size;
      sent += std::string(s.size, s.c);
    }
    EXPECT_EQ(port.queued(), queued);
  }
  EXPECT_EQ(runs(pty.receive(sent.size())), runs(sent)) << "whole writes, in order";
}

// What the user is told when "com 3" will not open: the port as chosen and its device, the
// reason in Italian, the group to join only when joining it would help.
std::string notice_of(QtSerialPort& port) {
  return link::open_failure_notice(port.last_error(), link::port_label(3, port.device_name()),
                                   port.device_group());
}

TEST(SerialPortAdapter, APortThatWillNotOpenIsToldInItalian) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  const std::string missing = "/tmp/vlt_pòrta_" + std::to_string(::getpid());  // UTF-8, as in the settings
  const std::string missing_latin1 = "/tmp/vlt_p\xF2rta_" + std::to_string(::getpid());
  struct Case {
    const char* what;
    std::string device;
    std::function<void()> hold;  // makes the device busy, for the life of the case
    std::string notice;
  };
  int flocked = -1;
  std::unique_ptr<QtSerialPort> other;
  const Case cases[] = {
      {"missing", "/dev/ttyVLT_absent0", {}, "Porta com 3 (/dev/ttyVLT_absent0) non trovata."},
      {"missing, non-ASCII path", missing, {}, "Porta com 3 (" + missing_latin1 + ") non trovata."},
      {"not a terminal", "/dev/null", {}, "La porta com 3 (/dev/null) non \xE8 una porta seriale."},
      {"held by a terminal program's flock", pty.path(),
       [&] {
         flocked = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY);
         ASSERT_EQ(::flock(flocked, LOCK_EX | LOCK_NB), 0);
       },
       "Porta com 3 (" + pty.path() + ") occupata da un altro programma."},
      {"held by another configurator", pty.path(),
       [&] {
         other = std::make_unique<QtSerialPort>(ports_with(pty.path()));
         other->set_port_number(3);
         ASSERT_TRUE(other->open());
       },
       "Porta com 3 (" + pty.path() + ") occupata da un altro programma."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.hold) c.hold();
    QtSerialPort port(ports_with(c.device));
    port.set_port_number(3);
    EXPECT_FALSE(port.open());
    EXPECT_EQ(notice_of(port), c.notice) << port.last_error_text();
    // Once the other program lets go, the port opens.
    if (flocked >= 0) ::close(flocked);
    flocked = -1;
    other.reset();
    if (c.hold) {
      EXPECT_TRUE(port.open()) << port.last_error_text();
    }
  }
}

// A non-ASCII device path reaches the system as it is in the settings.
TEST(SerialPortAdapter, ANonAsciiPathOpens) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  const std::string link = "/tmp/vlt_pòrta_ok_" + std::to_string(::getpid());
  std::filesystem::remove(link);
  std::filesystem::create_symlink(pty.path(), link);
  QtSerialPort port(ports_with(link));
  port.set_port_number(3);
  EXPECT_TRUE(port.open()) << port.last_error_text();
  port.close();
  std::filesystem::remove(link);
}

// A refused access names the group only when its members may read and write the device, and
// never root's group. Root opens anything, so the open is tried as nobody, in a child process.
TEST(SerialPortAdapter, ARefusedAccessNamesTheDevicesGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to hand the device to a group and become nobody";
  const struct group* dialout = ::getgrnam("dialout");
  if (!dialout) GTEST_SKIP() << "no group dialout on this machine";
  const gid_t dialout_gid = dialout->gr_gid;
  struct Case {
    mode_t mode;
    gid_t gid;
    std::string notice;  // for "@", the device
  };
  const Case cases[] = {
      {0660, dialout_gid,
       "Accesso negato alla porta com 3 (@): l'utente deve far parte del gruppo dialout (poi rientrare "
       "nella sessione)."},
      {0600, dialout_gid, "Accesso negato alla porta com 3 (@)."},
      {0660, 0, "Accesso negato alla porta com 3 (@)."},  // root's group is no advice
  };
  for (const Case& c : cases) {
    char device[] = "/tmp/vlt_locked_XXXXXX";
    const int fd = ::mkstemp(device);
    ASSERT_GE(fd, 0);
    ::close(fd);
    ASSERT_EQ(::chown(device, 0, c.gid), 0);
    ASSERT_EQ(::chmod(device, c.mode), 0);
    std::string want = c.notice;
    want.replace(want.find('@'), 1, device);
    const pid_t child = ::fork();
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
      std::string group;
      const PortError e = classify_open_error(QSerialPort::PermissionError, device, &group);
      ::_exit(link::open_failure_notice(e, link::port_label(3, device), group) == want ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    ::unlink(device);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << want << " (status " << status << ")";
  }
}

// A device held in exclusive mode (TIOCEXCL, as some terminal programs and daemons hold theirs):
// its open fails with EBUSY, and the user is told it is busy, as for one held by flock. Root opens
// such a device anyway, so the open is tried as nobody.
TEST(SerialPortAdapter, APortBusyByExclusiveModeIsNamedBusy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to let nobody reach the terminal";
  Pty pty;
  ASSERT_TRUE(pty.ok());
  ASSERT_EQ(::chmod(pty.path().c_str(), 0666), 0);
  const int holder = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::ioctl(holder, TIOCEXCL), 0);
  const std::string want = "Porta com 3 (" + pty.path() + ") occupata da un altro programma.";
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    const int probe = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (probe >= 0 || errno != EBUSY) ::_exit(3);  // not the case under test
    QtSerialPort port(ports_with(pty.path()));
    port.set_port_number(3);
    if (port.open()) ::_exit(4);
    ::_exit(notice_of(port) == want ? 0 : 10 + static_cast<int>(port.last_error()));
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  ::close(holder);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << want << " (status " << status << ")";
}

}  // namespace
}  // namespace vlt::qt
