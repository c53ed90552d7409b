// Programming answers that meet another exchange, through the real program in real time, with a
// unit scripted from the test (scripted_unit.h).

#include <string>

#include "program_fixture.h"
#include "scripted_unit.h"

namespace vlt::e2e {
namespace {

class AnswersOnPty : public RunningProgram {
 protected:
  // The program up and linked to the unit; the script then goes on from "attiva".
  void linked(Script& s) {
    ASSERT_TRUE(unit.ok());
    launch(unit.path());
    click_splash_ok();
    watch(s);
    s.act("Connetti", [this] { click("cmd_connessione"); })
        .step("\"attiva\"", [this] { return stato_label() == "attiva"; })
        // A notice still up from the start would hide the next one when its own time is over,
        // perhaps before a poll of the script saw it.
        .step("no notice up", [this] { return !notice_up(); });
  }
  bool seen(const std::string& notice) const {
    for (const std::string& n : seen_notices) {
      if (n == notice) return true;
    }
    return false;
  }
  void expect_ended() {
    unit.let_go();
    expect_ended_cleanly();
  }
  void expect_no_wrong_notice() {
    for (const std::string& n : seen_notices) {
      EXPECT_NE(n, "Ricevuto carattere errato.");
      EXPECT_EQ(n.rfind("Configurazione", 0), std::string::npos) << n;
    }
  }

  ScriptedUnit unit;
  QElapsedTimer since_packet;  // from the first packet's arrival
};

struct ConnectRow {
  const char* name;
  bool held;            // the access codes' replies held behind the answer, in its write
  const char* answer;   // 1500 ms after the packet
  int replies_after;    // with `held`: the held replies this many ms after the answer (0: in its write)
};
void PrintTo(const ConnectRow& r, std::ostream* os) { *os << r.name; }

class ConnettiInTheAnswerWait : public AnswersOnPty, public ::testing::WithParamInterface<ConnectRow> {};

// "Connetti" 200 ms after the packet, the answer 1500 ms after it: the answer is judged and the
// new link comes up with its record.
TEST_P(ConnettiInTheAnswerWait, JudgesTheAnswerAndBringsTheLinkUp) {
  const ConnectRow row = GetParam();
  unit.on_packet = [this, row](std::size_t n) {
    if (n != 1) return;
    since_packet.start();
    QTimer::singleShot(200, [this, row] {
      if (row.held) unit.hold_identifications();
      click("cmd_connessione");
    });
    if (!row.held) {
      unit.send_after(1500, row.answer);
    } else if (row.replies_after == 0) {
      unit.release_after(1500, row.answer);
    } else {
      unit.send_after(1500, row.answer);
      unit.release_after(1500 + row.replies_after, "");
    }
  };
  Script s;
  linked(s);
  qint64 judged_ms = -1;
  const bool accepted = std::string(row.answer) == "A";
  s.act("Programma", [this] { click("cmd_programma"); })
      .step("the answer judged",
            [&] { return accepted ? popup_up() : seen("Ricevuto NAK"); },
            [&] { judged_ms = since_packet.elapsed(); })
      .step("the verdict", [&] { return since_packet.isValid() && since_packet.elapsed() >= 3600; })
      .step("\"attiva\" after the verdict", [this] { return stato_label() == "attiva"; }, {}, 3000)
      .pause(1500);
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());
  expect_ended();

  EXPECT_GT(judged_ms, 1300);
  EXPECT_LT(judged_ms, 2800);
  EXPECT_EQ(seen("Programmazione non avvenuta."), !accepted);
  expect_no_wrong_notice();
  EXPECT_EQ(unit.record_reads(), 2) << "the new link read its record";
  EXPECT_GT(unit.keepalives(), 0);
}

INSTANTIATE_TEST_SUITE_P(Units, ConnettiInTheAnswerWait,
                         ::testing::Values(ConnectRow{"prompt", false, "A", 0}, ConnectRow{"held_A", true, "A", 0},
                                           ConnectRow{"held_N", true, "N", 0},
                                           ConnectRow{"replies_30_ms_after", true, "A", 30}),
                         [](const ::testing::TestParamInfo<ConnectRow>& p) { return std::string(p.param.name); });

// Packet 1 accepted, packet 2 (sent a second later) unanswered: the popup goes with packet 2's
// write and its verdict says "Programmazione non avvenuta.".
TEST_F(AnswersOnPty, ASilentSecondPacketIsNotReportedAsAccepted) {
  qint64 second_ms = -1, hidden_ms = -1, verdict_ms = -1;
  unit.on_packet = [this, &second_ms](std::size_t n) {
    if (n == 1) {
      since_packet.start();
      unit.send_after(100, "A");
      QTimer::singleShot(1000, [this] { click("cmd_programma"); });
    } else {
      second_ms = since_packet.elapsed();
    }
  };
  Script s;
  linked(s);
  s.act("Programma", [this] { click("cmd_programma"); })
      .step("the popup", [this] { return popup_up(); })
      .step("hidden by the second packet", [&] { return second_ms >= 0 && !popup_up(); },
            [&] { hidden_ms = since_packet.elapsed(); })
      .step("the verdict", [&] { return seen("Programmazione non avvenuta."); },
            [&] { verdict_ms = since_packet.elapsed(); });
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());
  expect_ended();
  EXPECT_LT(hidden_ms - second_ms, 800) << "hidden as the second packet went out, not at its verdict";
  EXPECT_GT(verdict_ms - second_ms, 2600);
  EXPECT_LT(verdict_ms - second_ms, 4200);
}

// Two packets awaited, "AN" in one write: both judged, in order, and the link goes on.
TEST_F(AnswersOnPty, TwoAnswersInOneRead) {
  int keepalives_at_answers = -1;
  unit.on_packet = [this, &keepalives_at_answers](std::size_t n) {
    if (n == 1) {
      since_packet.start();
      QTimer::singleShot(700, [this] { click("cmd_programma"); });
    } else {
      QTimer::singleShot(500, [this, &keepalives_at_answers] {
        keepalives_at_answers = unit.keepalives();
        unit.send("AN");
      });
    }
  };
  Script s;
  linked(s);
  s.act("Programma", [this] { click("cmd_programma"); })
      .step("the popup and \"Ricevuto NAK\"", [this] { return popup_up() && seen("Ricevuto NAK"); })
      .step("the verdict", [this] { return seen("Programmazione non avvenuta."); })
      .step("\"attiva\"", [this] { return stato_label() == "attiva"; }, {}, 3000)
      .pause(1500);
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());
  expect_ended();
  EXPECT_GT(unit.keepalives(), keepalives_at_answers + 1) << "the keep-alive resumed";
  expect_no_wrong_notice();
}

// "Disconnetti" 200 ms after the packet, "A" 1500 ms after it: the popup shows, and the link
// stays ended: no "X", never "attiva".
TEST_F(AnswersOnPty, AfterDisconnettiTheAnswerIsShownAndTheLinkStaysEnded) {
  int keepalives_at_disconnect = -1;
  bool attiva_after_disconnect = false;
  unit.on_packet = [this, &keepalives_at_disconnect](std::size_t) {
    since_packet.start();
    QTimer::singleShot(200, [this, &keepalives_at_disconnect] {
      keepalives_at_disconnect = unit.keepalives();
      click("Cmd_disconnessione");
    });
    unit.send_after(1500, "A");
  };
  Script s;
  linked(s);
  s.act("Programma", [this] { click("cmd_programma"); })
      .step("\"non attiva\"", [&] { return keepalives_at_disconnect >= 0 && stato_label() == "non attiva"; })
      .step("the popup", [this] { return popup_up(); })
      .step("hidden at the verdict", [this] { return !popup_up(); })
      .pause(2000);
  auto watch_notices = s.on_poll;
  s.on_poll = [&, watch_notices] {
    watch_notices();
    if (keepalives_at_disconnect >= 0 && since_packet.elapsed() > 500 && stato_label() == "attiva") {
      attiva_after_disconnect = true;
    }
  };
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());
  expect_ended();
  EXPECT_FALSE(attiva_after_disconnect);
  EXPECT_EQ(unit.keepalives(), keepalives_at_disconnect) << "no \"X\" after \"Disconnetti\"";
  EXPECT_FALSE(seen("Programmazione non avvenuta."));
  EXPECT_EQ(stato(), "disconnessa");
}

}  // namespace
}  // namespace vlt::e2e
