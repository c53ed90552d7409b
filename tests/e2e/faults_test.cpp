// Faults of the unit, the line and the port, one row each, through the real program and the
// simulated unit in real time: what the user is told, where the link ends, and that the program
// still answers its buttons and quits cleanly afterwards.

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <fstream>
#include <iostream>

#include "netcodes/password.h"
#include "program_fixture.h"

namespace vlt::e2e {
namespace {

enum class Port { unit, missing, busy, locked };
// How far the user gets before the fault: "Connetti" only, "attiva", or "Programma" pressed.
enum class Until { attempt, connected, programming };

struct Fault {
  const char* name;
  std::vector<const char*> unit_args;
  Until until;
  const char* notice;  // what the message window must have said, "" for nothing at all; @ = "com 1 (device)"
  const char* stato;   // where the link ends
  Port port = Port::unit;
  int hold_ms = 0;  // the end state must last this long (a wait that goes on)
};

void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

const char* const kMissing = "/dev/ttyVLT_absent0";

const Fault kFaults[] = {
    {"silence", {"--silent", "ident"}, Until::attempt, "", "attesa", Port::unit, 1500},
    {"wrong_identification", {"--reply", "ident=Z"}, Until::attempt, "", "attesa", Port::unit, 1500},
    {"lower_case_identification", {"--reply", "ident=r"}, Until::attempt, "", "attesa", Port::unit, 1500},
    {"lower_case_keepalive", {"--reply", "keepalive=a"}, Until::connected, "", "disconnessa"},
    {"lower_case_programming_reply", {"--reply", "program=a"}, Until::programming,
     "Ricevuto carattere errato.", "connessa", Port::unit, 3500},
    {"noise_before_and_after_record", {"--before", "record=\\xFF\\xFE", "--after", "record=\\x00"},
     Until::attempt, "Configurazione non valida: arrivati 60 byte invece di 57.", "disconnessa"},
    {"record_short_by_one", {"--cut", "record=56"}, Until::attempt,
     "Configurazione non ricevuta: arrivati 56 byte su 57.", "disconnessa"},
    {"record_of_58_bytes", {"--after", "record=\\x00"}, Until::attempt,
     "Configurazione non valida: arrivati 58 byte invece di 57.", "disconnessa"},
    {"record_in_one_byte_writes", {"--split", "record=1:20"}, Until::attempt, "", "connessa", Port::unit, 1500},
    // The unit answers only its own model's read request: a wrong letter would leave it silent.
    {"model_QV_read_on_J", {"--model", "QV"}, Until::attempt, "", "connessa", Port::unit, 1500},
    // The exact edge, 1001 ms, is on the virtual clock; in real time the answer is clearly late.
    {"keepalive_answer_1200_ms_late", {"--delay", "keepalive=1200"}, Until::connected, "", "disconnessa"},
    {"two_keepalive_answers_together", {"--reply", "keepalive=AA", "--no-pace"}, Until::connected, "",
     "disconnessa"},
    {"unplugged_during_identification", {"--unplug", "ident=0"}, Until::attempt, "Porta @ scollegata.",
     "disconnessa"},
    {"unplugged_during_record", {"--unplug", "record=20"}, Until::attempt, "Porta @ scollegata.", "disconnessa"},
    {"unplugged_during_keepalive", {"--unplug", "keepalive=0"}, Until::connected, "Porta @ scollegata.",
     "disconnessa"},
    {"unplugged_during_programming", {"--unplug", "program=0"}, Until::programming, "Porta @ scollegata.",
     "disconnessa", Port::unit, 3500},
    {"port_missing", {}, Until::attempt, "Porta @ non trovata.", "disconnessa", Port::missing},
    {"port_busy", {}, Until::attempt, "Porta @ occupata da un altro programma.", "disconnessa", Port::busy},
    {"port_without_permission", {}, Until::attempt,
     "Accesso negato alla porta @.",  // no group may read and write it either
     "disconnessa", Port::locked},
};

std::string label_for(const std::string& stato) {
  if (stato == "attesa") return "in attesa...";
  if (stato == "connessa") return "attiva";
  if (stato == "programma") return "programma";
  return "non attiva";
}

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "\"" : ", \"") + t + "\"";
  return out.empty() ? "none" : out;
}

class FaultTable : public RunningProgram, public ::testing::WithParamInterface<Fault> {
 protected:
  ~FaultTable() override {
    if (holder_.state() != QProcess::NotRunning) {
      holder_.closeWriteChannel();
      if (!holder_.waitForFinished(2000)) holder_.kill();
    }
  }

  // Root opens any device: the refusal is seen only as another user. Runs this one row again in
  // a child process that gives up root first, and reports the child's outcome; gives the reason
  // when it cannot, "" once the child ran. The build folder may lie in a folder closed to other
  // users (a clone in root's home or in a mktemp -d folder), so the unit the child starts is a
  // copy in a folder that the child may enter; the child itself is started by root.
  std::string rerun_unprivileged() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const test_support::TempFolder tools("vlt_e2e_tools_");
    const std::string unit = tools.file("fake_peripheral");
    std::error_code ec;
    fs::copy_file(fake_peripheral_path(), unit, ec);
    if (!ec) fs::permissions(unit, fs::perms(0755), ec);
    if (ec) {
      ADD_FAILURE() << "cannot copy " << fake_peripheral_path() << " to " << unit << ": " << ec.message();
      return {};
    }
    if (struct statvfs vfs{}; ::statvfs(unit.c_str(), &vfs) == 0 && (vfs.f_flag & ST_NOEXEC) != 0) {
      return tools.path().string() + " lies on a file system mounted noexec, so another user cannot start the unit";
    }
    QProcess child;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VLT_E2E_RUN_AS"), QStringLiteral("65534"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VLT_FAKE_PERIPHERAL"), QString::fromStdString(unit));
    child.setProcessEnvironment(env);
    child.setWorkingDirectory(QString::fromStdString(tools.path().string()));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("/proc/self/exe"),
                {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(info->test_suite_name()),
                                                            QString::fromLatin1(info->name()))});
    if (!child.waitForFinished(60000)) {
      child.kill();
      ADD_FAILURE() << "the unprivileged run did not end";
      return {};
    }
    const std::string out = child.readAll().toStdString();
    std::cout << out;
    if (child.exitCode() == 3) return "running as root and unable to become another user, so every open succeeds";
    EXPECT_EQ(child.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return {};
  }

  // The device the program is pointed at, made faulty as the row says.
  std::string prepare(const Fault& f) {
    if (f.port == Port::missing) return kMissing;
    unit_.start(record_option(programmable_record()) + QStringList(f.unit_args.begin(), f.unit_args.end()));
    if (HasFatalFailure()) return {};
    const std::string device = unit_.path();
    if (f.port == Port::busy) {
      holder_.start(QString::fromStdString(port_holder_path()), {QString::fromStdString(device)});
      EXPECT_TRUE(holder_.waitForReadyRead(5000)) << port_holder_path();
      EXPECT_EQ(holder_.readLine().trimmed().toStdString(), "held");
    }
    if (f.port == Port::locked) {
      EXPECT_EQ(::chmod(device.c_str(), 0), 0);
    }
    return device;
  }

  FakeUnit unit_;
  QProcess holder_;
};

TEST_P(FaultTable, UserIsToldLinkEndsProgramAnswersAndQuits) {
  const Fault& f = GetParam();
  if (f.port == Port::locked && ::geteuid() == 0) {
    if (const std::string why = rerun_unprivileged(); !why.empty()) GTEST_SKIP() << why;
    return;
  }
  const std::string device = prepare(f);
  ASSERT_FALSE(device.empty());
  std::string notice = f.notice;
  if (const auto at = notice.find('@'); at != std::string::npos) notice.replace(at, 1, "com 1 (" + device + ")");

  std::ofstream(folder / "veltr.net") << netcodes::riga_password(*netcodes::codifica_password("segreto"));
  launch(device);
  click_splash_ok();
  ASSERT_TRUE(app->face().main_window().isVisible());

  auto told = [&] {
    return notice.empty() || std::find(seen_notices.begin(), seen_notices.end(), notice) != seen_notices.end();
  };
  Script s;
  watch(s);
  s.act("Connetti", [&] { click("cmd_connessione"); });
  if (f.until != Until::attempt) s.step("\"attiva\"", [&] { return stato_label() == "attiva"; });
  if (f.until == Until::programming) s.act("Programma", [&] { click("cmd_programma"); });
  s.step("the fault's outcome", [&] { return stato() == f.stato && stato_label() == label_for(f.stato) && told(); })
      .pause(f.hold_ms)
      .act("still there", [&] {
        EXPECT_EQ(stato(), f.stato);
        EXPECT_EQ(stato_label(), label_for(f.stato));
        if (notice.empty()) {
          EXPECT_EQ(joined(seen_notices), "none");
        }
        std::cout << "[ " << f.name << " ] notices " << joined(seen_notices) << "; stato \"" << stato()
                  << "\"; Lbl_stato \"" << stato_label() << "\"\n";
      })
      .act("Reset errore", [&] { click("Cmd_reset"); })
      .step("error cleared", [&] { return text_of("Txt_codice_errore") == "Nessuno"; }, {}, 1500)
      .act("Disconnetti", [&] { click("Cmd_disconnessione"); })
      .step("disconnected", [&] { return stato() == "disconnessa" && stato_label() == "non attiva"; }, {}, 1500);
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());
  expect_ended_cleanly(f.port == Port::busy ? static_cast<long>(holder_.processId()) : 0);
  if (f.port == Port::unit && f.until == Until::attempt && f.hold_ms > 0 && std::string(f.stato) == "attesa") {
    EXPECT_GE(unit_.count_heard("6B 69 6D 62 61 6C 34 37"), 3U) << "the access code goes on every 500 ms";
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vlt::e2e
