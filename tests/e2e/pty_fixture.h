#pragma once
// The simulated unit of tools/fake_peripheral on a pseudo-terminal, and the tools beside it.

#include <gtest/gtest.h>
#include <unistd.h>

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
