// The link through the real QSerialPort adapter, QTimer clock and blocking pump, against the
// simulated unit of tools/fake_peripheral on a pseudo-terminal, in real time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "link/link.h"
#include "test_support/sim_peripheral.h"
#include "qt/application.h"
#include "test_support/qt/events.h"
#include "qt/qt_clock.h"
#include "qt/qt_serial_port.h"
#include "pty_fixture.h"

namespace vlt::qt {
namespace {

// Every byte value that a careless port setting would eat or change.
record::Record awkward_record() {
  record::Record r = link::sim::sample_record("QX");
  const std::uint8_t awkward[] = {0x00, 0x11, 0x13, 0x0A, 0x0D, 0xFF, 0x7F, 0x03, 0x1C, 0x04};
  for (std::size_t i = 0; i < std::size(awkward); ++i) r[20 + i] = awkward[i];
  return r;
}

class LinkOnPty : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "test_e2e";
      static char* argv[] = {name, nullptr};
      app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
  }

  // Before static destruction, which would otherwise run after Qt's own statics are gone.
  static void TearDownTestSuite() { app_.reset(); }

  void TearDown() override {
    link_.reset();
    port_.reset();
    unit_.stop();
  }

  // Starts the unit with `args` and builds the link on its terminal as "com 1".
  void start(QStringList args) {
    unit_.start(std::move(args));
    if (::testing::Test::HasFatalFailure()) return;
    pty_ = unit_.path();
    port_ = std::make_unique<QtSerialPort>(std::array<std::string, 8>{pty_, "/dev/null-1", "", "", "", "", "", ""});
    link::LinkHooks h;
    h.my_message = [this](const std::string& t) { notices_.push_back(t); };
    h.show_popup = [this] { popup_ = true; ++popups_; };
    h.hide_popup = [this] { popup_ = false; };
    h.popup_shown = [this] { return popup_; };
    h.create_pack = [this] {
      w_.errore_pack = 0;
      w_.last_good_pack.assign(packet_.begin(), packet_.end());
    };
    h.decodifica_dati = [this] { ++decoded_; };
    link_ = std::make_unique<link::Link>(w_, clock_, pump_, *port_, link::AccessCodes{}, h);
    // Whatever happens, nothing here may hang: the pump ends everything after a while.
    watchdog_.setSingleShot(true);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] { pump_.request_exit(); });
    watchdog_.start(20000);
  }

  void run_for(int ms) { test_support::run_for(ms, pump_); }

  static std::unique_ptr<QCoreApplication> app_;
  e2e::FakeUnit unit_;
  std::string pty_;
  QtClock clock_;
  QtEventPump pump_;
  QTimer watchdog_;
  link::MainControls w_{clock_};
  std::unique_ptr<QtSerialPort> port_;
  std::unique_ptr<link::Link> link_;
  std::vector<std::string> notices_;
  bool popup_ = false;
  int popups_ = 0;
  int decoded_ = 0;
  record::Record packet_ = awkward_record();
};

std::unique_ptr<QCoreApplication> LinkOnPty::app_;

TEST_F(LinkOnPty, ConnectReadKeepAliveProgramAndVerdict) {
  const record::Record rec = awkward_record();
  start({"--record", QString::fromStdString(link::sim::hex_bytes(std::string(rec.begin(), rec.end()))).remove(' ')});
  link_->cmd_connessione_Click();
  ASSERT_EQ(w_.stato, link::kConnessa) << (notices_.empty() ? "" : notices_.back());
  EXPECT_EQ(w_.Lbl_tipo_periferica.caption, "QX");
  EXPECT_EQ(w_.dati_rec, std::vector<std::uint8_t>(rec.begin(), rec.end())) << "every byte unaltered";
  EXPECT_EQ(decoded_, 1);

  run_for(2500);  // two keep-alive exchanges
  EXPECT_EQ(w_.stato, link::kConnessa);
  EXPECT_TRUE(w_.Timer_mant.enabled());

  packet_[0] = 0x0A;
  packet_[1] = 0x50;
  link_->cmd_programma_Click();
  EXPECT_EQ(w_.stato, link::kProgramma);
  run_for(1500);
  EXPECT_TRUE(popup_) << "the unit's \"A\" shows the popup";
  run_for(2500);
  EXPECT_FALSE(popup_) << "the verdict hides it";
  EXPECT_EQ(popups_, 1);
  EXPECT_EQ(w_.stato, link::kConnessa);
  EXPECT_TRUE(w_.Timer_mant.enabled());
  EXPECT_TRUE(notices_.empty());

  const std::string heard = unit_.heard();
  EXPECT_NE(heard.find("6B 69 6D 62 61 6C 34 37 "), std::string::npos) << "kimbal47";
  EXPECT_NE(heard.find(link::sim::hex_bytes(std::string(packet_.begin(), packet_.end()))), std::string::npos)
      << "the packet arrived unaltered";
}

// Closing the terminal under a wait ends the link, with no crash and no hang.
TEST_F(LinkOnPty, UnpluggedMidRecordEndsDisconnected) {
  start({"--unplug", "record=20"});
  link_->cmd_connessione_Click();
  EXPECT_EQ(w_.stato, link::kDisconnessa);
  EXPECT_FALSE(port_->is_open());
  EXPECT_EQ(decoded_, 0);
  ASSERT_FALSE(notices_.empty());
  EXPECT_EQ(notices_.back(), "Porta com 1 (" + pty_ + ") scollegata.");
  EXPECT_FALSE(pump_.ending()) << "ended by the unplug, not by the watchdog";
}

TEST_F(LinkOnPty, UnpluggedMidKeepAliveEndsDisconnected) {
  start({"--unplug", "keepalive=0"});
  link_->cmd_connessione_Click();
  ASSERT_EQ(w_.stato, link::kConnessa);
  run_for(2000);
  EXPECT_EQ(w_.stato, link::kDisconnessa);
  EXPECT_FALSE(port_->is_open());
  EXPECT_FALSE(w_.Timer_mant.enabled());
  EXPECT_FALSE(pump_.ending());

  // A new attempt on the vanished device is refused with its reason; unless another program's
  // terminal has taken the freed number meanwhile, it is missing.
  notices_.clear();
  link_->cmd_connessione_Click();
  EXPECT_EQ(w_.stato, link::kDisconnessa);
  ASSERT_EQ(notices_.size(), 1U);
  if (!std::filesystem::exists(pty_)) {
    EXPECT_EQ(notices_[0], "Porta com 1 (" + pty_ + ") non trovata.");
  }
}

TEST_F(LinkOnPty, ExitEndsAWaitThatWouldNeverEnd) {
  start({"--silent", "ident"});
  QTimer exit;
  exit.setSingleShot(true);
  QObject::connect(&exit, &QTimer::timeout, [this] { pump_.request_exit(); });
  exit.start(800);
  link_->cmd_connessione_Click();
  EXPECT_TRUE(pump_.ending());
  EXPECT_EQ(w_.stato, link::kAttesa);
}

TEST_F(LinkOnPty, OpenFailuresAreToldApart) {
  start({});
  QtSerialPort holder({pty_, "", "", "", "", "", "", ""});
  ASSERT_TRUE(holder.open());
  EXPECT_FALSE(port_->open());
  EXPECT_EQ(port_->last_error(), PortError::busy) << port_->last_error_text();
  holder.close();
  EXPECT_TRUE(port_->open());
  port_->close();

  port_->set_port_number(2);
  EXPECT_FALSE(port_->open());
  EXPECT_EQ(port_->last_error(), PortError::not_found);

  // A device the user may not open; root may open anything, so the check runs as nobody.
  char locked[] = "/tmp/vlt_locked_XXXXXX";
  const int fd = ::mkstemp(locked);
  ASSERT_GE(fd, 0);
  ::close(fd);
  ::chmod(locked, 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
    ::_exit(classify_open_error(QSerialPort::PermissionError, locked) == PortError::permission_denied ? 0 : 1);
  }
  int status = -1;
  ::waitpid(child, &status, 0);
  ::unlink(locked);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace vlt::qt
