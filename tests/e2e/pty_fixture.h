#pragma once
// The simulated unit of tools/fake_peripheral on a pseudo-terminal, and the tools beside it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../temp_folder.h"

namespace vlt::e2e {

namespace fs = std::filesystem;

// build/tests/e2e/test_e2e -> build/<relative>, unless the environment names the file.
inline std::string built_tool(const char* env, const fs::path& relative) {
  if (const char* named = std::getenv(env)) return named;
  const auto self = fs::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path().parent_path() / relative).string();
}
inline std::string fake_peripheral_path() {
  return built_tool("VLT_FAKE_PERIPHERAL", fs::path("tools") / "fake_peripheral");
}
inline std::string port_holder_path() {
  return built_tool("VLT_PORT_HOLDER", fs::path("tests") / "e2e" / "e2e_port_holder");
}

// Whether this process holds `device` open, by its file descriptors. These name the terminal
// itself, so a symbolic link is followed first (while it still stands).
inline bool holds_open(const std::string& device) {
  std::error_code ec;
  fs::path target = fs::canonical(device, ec);
  if (ec) target = device;
  for (const auto& fd : fs::directory_iterator("/proc/self/fd", ec)) {
    std::error_code link_ec;
    if (fs::read_symlink(fd.path(), link_ec) == target) return true;
  }
  return false;
}

// The lock file QSerialPort leaves while it has the device open, named after the path it was
// given, a link included: "/dev/pts/5" -> LCK..pts_5, "/tmp/t/unit" -> LCK.._tmp_t_unit; in the
// first of its lock folders that holds it; /var/lock when none does.
inline fs::path lock_file_of(const std::string& device) {
  std::string name = device.rfind("/dev/", 0) == 0 ? device.substr(5) : device;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  name = "LCK.." + name;
  for (const char* folder : {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp", "/var/tmp"}) {
    if (fs::exists(fs::path(folder) / name)) return fs::path(folder) / name;
  }
  return fs::path("/var/lock") / name;
}

// The process whose lock stands on `device`, 0 when none does. (A device that went away may be
// a new one of another program's by now, so a lock is judged by its owner.)
inline long lock_owner(const std::string& device) {
  std::ifstream in(lock_file_of(device));
  long pid = 0;
  return in >> pid ? pid : 0;
}

// A pseudo-terminal whose far end the test plays, as a unit would.
class Pty {
 public:
  Pty() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    path_ = ::ptsname(master_);
    // Held open so that the terminal does not hang up between opens.
    held_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~Pty() {
    let_go();
    if (master_ >= 0) ::close(master_);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  const std::string& path() const { return path_; }
  bool ok() const { return held_ >= 0; }
  // Writes all of `bytes`, turning the event loop while the terminal is full.
  void send(const std::string& bytes) {
    std::size_t at = 0;
    QElapsedTimer clock;
    clock.start();
    while (at < bytes.size() && clock.elapsed() < 10000) {
      const ssize_t n = ::write(master_, bytes.data() + at, bytes.size() - at);
      if (n > 0) at += static_cast<std::size_t>(n);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
  }
  // Fills the terminal's buffer towards the unit with `c`, as a line that takes nothing more
  // would be; how many bytes it took.
  std::size_t fill(char c) {
    ::fcntl(held_, F_SETFL, ::fcntl(held_, F_GETFL) | O_NONBLOCK);
    const std::string block(4096, c);
    std::size_t taken = 0;
    for (ssize_t n; (n = ::write(held_, block.data(), block.size())) > 0;) taken += static_cast<std::size_t>(n);
    return taken;
  }
  // What has reached the unit so far; never waits.
  std::string take() {
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    return got;
  }
  // Takes what reaches the unit until `want` bytes have come (at most 10 s), turning the event
  // loop so that the port goes on writing.
  std::string receive(std::size_t want) {
    std::string got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < want && clock.elapsed() < 10000) {
      got += take();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return got;
  }
  // Ends the test's own hold on the port's end, which a check of what the program holds open
  // would see.
  void let_go() {
    if (held_ >= 0) ::close(held_);
    held_ = -1;
  }

 private:
  int master_ = -1;
  int held_ = -1;
  std::string path_;
};

// The unit, started with its fault options; killed when the test ends.
class FakeUnit {
 public:
  FakeUnit() = default;
  FakeUnit(const FakeUnit&) = delete;
  FakeUnit& operator=(const FakeUnit&) = delete;
  ~FakeUnit() { stop(); }

  // Starts the unit behind a link in a folder of its own, and reads its terminal's path; a failed
  // assertion when it does not come up. The program is pointed at the link, never at the
  // terminal's number, which another process may be given once this unit is gone.
  void start(QStringList args) {
    const std::string link = (folder_.path() / "unit").string();
    args << QStringLiteral("--log") << QStringLiteral("--link") << QString::fromStdString(link);
    process_.start(QString::fromStdString(fake_peripheral_path()), args);
    ASSERT_TRUE(process_.waitForStarted(5000)) << fake_peripheral_path();
    ASSERT_TRUE(process_.waitForReadyRead(5000)) << process_.readAllStandardError().toStdString();
    pts_ = process_.readLine().trimmed().toStdString();
    ASSERT_EQ(pts_.rfind("/dev/", 0), 0U) << pts_;
    // The link stands before the terminal's path is printed.
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    path_ = link;
  }
  void stop() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(2000);
  }

  // The device to point the program at: the link.
  const std::string& path() const { return path_; }
  // The terminal behind it.
  const std::string& pts() const { return pts_; }
  bool running() const { return process_.state() == QProcess::Running; }

  // The traffic so far from its log: "host> 58" for what the program sent, "unit> 41" for replies.
  const std::string& log() {
    log_ += process_.readAllStandardError().toStdString();
    return log_;
  }
  // What the program sent, as hex bytes, in order.
  std::string heard() {
    std::string out;
    const std::string& all = log();
    for (std::size_t at = all.find("host> "); at != std::string::npos; at = all.find("host> ", at)) {
      at += 6;
      out += all.substr(at, all.find('\n', at) - at);
    }
    return out;
  }
  std::size_t count_heard(const std::string& hex) {
    const std::string h = heard();
    std::size_t n = 0;
    for (std::size_t at = h.find(hex); at != std::string::npos; at = h.find(hex, at + 1)) ++n;
    return n;
  }

 private:
  test_support::TempFolder folder_{"vlt_unit_"};  // outlives the process: the unit's link is in it
  QProcess process_;
  std::string pts_;
  std::string path_;
  std::string log_;
};

}  // namespace vlt::e2e
