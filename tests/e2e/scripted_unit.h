#pragma once
// A unit served from the test's own process on a pseudo-terminal, so that its replies come
// exactly when and as a test asks (held behind a packet's answer and written together, or at
// once, or never).

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "../temp_folder.h"
#include "test_support/sim_peripheral.h"

namespace vlt::e2e {

// The simulated peripheral answers the access code, the read request and the keep-alive; the
// packets' answers are the test's. The program is pointed at a symbolic link of the test's own,
// never at the terminal's number, which another process may be given once this one is gone.
class ScriptedUnit {
 public:
  ScriptedUnit() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    pts_ = ::ptsname(master_);
    // Held open, so that the terminal does not hang up between the program's opens; raw, so that
    // nothing written before the program opens it is echoed back.
    slave_ = ::open(pts_.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave_ >= 0 && ::tcgetattr(slave_, &t) == 0) {
      ::cfmakeraw(&t);
      ::tcsetattr(slave_, TCSANOW, &t);
    }
    std::error_code ec;
    std::filesystem::create_symlink(pts_, link_.path() / "unit", ec);
    if (ec) {
      ADD_FAILURE() << "symbolic link to " << pts_ << ": " << ec.message();
    } else {
      path_ = (link_.path() / "unit").string();
    }
    unit.answers[static_cast<std::size_t>(link::sim::Phase::program)].silent = true;
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { heard(); });
  }
  ~ScriptedUnit() {
    notifier_.reset();
    let_go();
    if (master_ >= 0) ::close(master_);
  }
  ScriptedUnit(const ScriptedUnit&) = delete;
  ScriptedUnit& operator=(const ScriptedUnit&) = delete;

  bool ok() const { return slave_ >= 0 && !path_.empty(); }
  // Closes this side's hold on the terminal, so that only the program's own could be left.
  void let_go() {
    if (slave_ >= 0) ::close(slave_);
    slave_ = -1;
  }
  // The device to point the program at: the link.
  const std::string& path() const { return path_; }
  // The terminal behind it.
  const std::string& pts() const { return pts_; }

  // In one write, so that the program reads it whole.
  void send(const std::string& bytes) {
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ADD_FAILURE() << "write";
  }
  void send_after(int ms, std::string bytes) {
    QTimer::singleShot(ms, notifier_.get(), [this, b = std::move(bytes)] { send(b); });
  }
  // The access codes' replies are kept back until `release`, which sends them behind `before`.
  void hold_identifications() {
    unit.answers[static_cast<std::size_t>(link::sim::Phase::ident)].silent = true;
    held_from_ = unit.count(link::sim::Phase::ident);
  }
  void release_after(int ms, std::string before) {
    QTimer::singleShot(ms, notifier_.get(), [this, b = std::move(before)] {
      unit.answers[static_cast<std::size_t>(link::sim::Phase::ident)].silent = false;
      send(b + std::string(static_cast<std::size_t>(unit.count(link::sim::Phase::ident) - held_from_), 'R'));
    });
  }

  link::sim::Peripheral unit{"QX"};
  // Called when the n-th packet (from 1) is in.
  std::function<void(std::size_t)> on_packet;
  std::size_t packets() const { return unit.packets.size(); }
  int keepalives() const { return unit.count(link::sim::Phase::keepalive); }
  int record_reads() const { return unit.count(link::sim::Phase::record); }

 private:
  void heard() {
    char buf[512];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return;
    const std::size_t before = unit.packets.size();
    for (const auto& chunk : unit.receive(std::string_view(buf, static_cast<std::size_t>(n))).chunks) {
      send(chunk.bytes);
    }
    for (std::size_t p = before + 1; p <= unit.packets.size(); ++p) {
      if (on_packet) on_packet(p);
    }
  }

  test_support::TempFolder link_{"vlt_unit_"};
  int master_ = -1;
  int slave_ = -1;
  std::string pts_;
  std::string path_;
  int held_from_ = 0;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vlt::e2e
