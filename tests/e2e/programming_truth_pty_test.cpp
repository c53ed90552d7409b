// What programming tells the user, through the real program in real time, when the answer meets a
// second packet, a prompt or a file dialog, a late arrival, a new link or a notice of its own.
// The unit is scripted from the test (scripted_unit.h); every time is counted from the first
// packet's arrival at the unit, which is its write by the program to within a few ms.

#include <QApplication>
#include <QDialog>
#include <fstream>
#include <string>
#include <vector>

#include "netcodes/password.h"
#include "program_fixture.h"
#include "scripted_unit.h"

namespace vlt::e2e {
namespace {

constexpr qint64 kVerdictMs = 3000;  // after the packet's write

// What the user saw at one poll of the script.
struct Seen {
  qint64 ms = -1;  // from the first packet's arrival; -1 before it
  bool popup = false;
  std::string label;
  std::string stato;
  std::string notice;  // "" while none shows
  bool dialog = false;  // a prompt or a file dialog is open
  int keepalives = 0;   // "X" the unit had heard by then
};

QDialog* open_dialog() { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); }

class ProgrammingTruth : public RunningProgram {
 protected:
  // The program up and linked to the unit, with a password it will not be given; from the first
  // programming command on, every poll of `s` records what the user sees.
  void linked(Script& s) {
    ASSERT_TRUE(unit.ok());
    std::ofstream(folder / "veltr.net") << netcodes::riga_password(*netcodes::codifica_password("segreto"));
    launch(unit.path());
    click_splash_ok();
    watch(s);
    const auto notices = s.on_poll;
    s.on_poll = [this, notices] {
      notices();
      record();
    };
    unit.on_packet = [this](std::size_t n) {
      if (n == 1) since_packet.start();
      if (on_packet) on_packet(n);
    };
    s.act("Connetti", [this] { click("cmd_connessione"); })
        .step("\"attiva\"", [this] { return stato_label() == "attiva"; })
        // A notice still up from the start would hide itself in the middle of the exchange.
        .step("no notice up", [this] { return !notice_up(); });
  }

  // Runs `s`, closing any dialog left open and leaving by "Uscita"; the program must end cleanly.
  void run(Script& s) {
    s.finally("no dialog open", [] { return true; }, [] {
      while (QDialog* d = open_dialog()) d->reject();
    });
    exit_by_uscita(s);
    EXPECT_TRUE(s.run());
    unit.let_go();
    expect_ended_cleanly();
  }

  // "Programma", from which on the polls are recorded.
  void program(Script& s) {
    s.act("Programma", [this] {
      recording = true;
      click("cmd_programma");
    });
  }
  Script::Check after_packet(qint64 ms) const {
    return [this, ms] { return since_packet.isValid() && since_packet.elapsed() >= ms; };
  }
  // Lets the script go on once `ms` have passed since the first packet.
  void until(Script& s, qint64 ms, Script::Action act = {}) {
    s.step("+" + std::to_string(ms) + " ms", after_packet(ms), std::move(act), 20000);
  }
  void press_at(Script& s, qint64 ms, const char* button) {
    until(s, ms, [this, button] { click(button); });
  }

  // What the user saw at `ms` after the first packet: the first poll at or after it.
  Seen at(qint64 ms) const {
    for (const Seen& seen : timeline) {
      if (seen.ms >= ms) {
        EXPECT_LT(seen.ms, ms + 100) << "no poll near +" << ms << " ms";
        return seen;
      }
    }
    ADD_FAILURE() << "no poll at +" << ms << " ms";
    return {};
  }
  // The polls from `from` to `to` after the first packet at which `what` held.
  template <class Pred>
  std::vector<qint64> when(qint64 from, qint64 to, Pred what) const {
    std::vector<qint64> out;
    for (const Seen& seen : timeline) {
      if (seen.ms >= from && seen.ms <= to && what(seen)) out.push_back(seen.ms);
    }
    return out;
  }
  // When `notice` first showed after the first packet; -1 when it never did.
  qint64 first_shown(const std::string& notice) const {
    for (const Seen& seen : timeline) {
      if (seen.ms >= 0 && seen.notice == notice) return seen.ms;
    }
    return -1;
  }
  bool seen_notice(const std::string& notice) const {
    for (const std::string& n : seen_notices) {
      if (n == notice) return true;
    }
    return false;
  }

  ScriptedUnit unit;
  QElapsedTimer since_packet;
  std::function<void(std::size_t)> on_packet;  // the n-th packet (from 1) is in
  bool recording = false;
  std::vector<Seen> timeline;  // the polls from the first programming command on

 private:
  void record() {
    if (!recording) return;
    Seen seen;
    seen.ms = since_packet.isValid() ? since_packet.elapsed() : -1;
    seen.popup = popup_up();
    seen.label = stato_label();
    seen.stato = stato();
    seen.notice = notice_up() ? notice_text() : "";
    seen.dialog = open_dialog() != nullptr;
    seen.keepalives = unit.keepalives();
    timeline.push_back(std::move(seen));
  }
};

// The first packet accepted at +1500; a second "Programma" at +1300 sends a second packet at
// about +1800, which the unit never answers. The verdict speaks for that packet, and the
// keep-alive stays paused from the second command to that verdict.
TEST_F(ProgrammingTruth, ASecondPacketKeepsTheKeepAlivePausedAndItsVerdictIsItsOwn) {
  int keepalives_at_second = -1;
  qint64 second_packet_ms = -1;
  on_packet = [&](std::size_t n) {
    if (n == 1) unit.send_after(1500, "A");
    if (n == 2) second_packet_ms = since_packet.elapsed();
  };
  Script s;
  linked(s);
  program(s);
  until(s, 1300, [&] {
    keepalives_at_second = unit.keepalives();
    click("cmd_programma");
  });
  until(s, 1800 + kVerdictMs + 600);
  run(s);

  ASSERT_GT(second_packet_ms, 1600);
  ASSERT_LT(second_packet_ms, 2100);
  const qint64 verdict = second_packet_ms + kVerdictMs;
  EXPECT_TRUE(at(1650).popup) << "the first packet's \"A\"";
  EXPECT_EQ(at(verdict - 150).keepalives, keepalives_at_second) << "no \"X\" while the second packet is armed or awaited";
  const qint64 not_done = first_shown("Programmazione non avvenuta.");
  EXPECT_GT(not_done, verdict - 300) << "at the second packet's verdict, +" << verdict;
  EXPECT_LT(not_done, verdict + 400) << "at the second packet's verdict, +" << verdict;
  EXPECT_EQ(when(second_packet_ms + 300, verdict + 500, [](const Seen& x) { return x.popup; }), std::vector<qint64>{})
      << "the first packet's popup does not speak for the second";
}

struct UnderDialog {
  const char* name;
  const char* button;      // pressed at +300, its dialog left open until +4600
  const char* link_after;  // the label after the verdict, under the dialog and once it is closed
};
void PrintTo(const UnderDialog& r, std::ostream* os) { *os << r.name; }

class AnswerUnderADialog : public ProgrammingTruth, public ::testing::WithParamInterface<UnderDialog> {};

// "A" at +1500 while a password prompt or the file dialog is open over the program: judged as it
// arrives, the verdict at +3000 hides the popup, and the link goes on as the command left it.
TEST_P(AnswerUnderADialog, IsJudgedAsItArrives) {
  const UnderDialog row = GetParam();
  const bool up = std::string(row.link_after) == "attiva";
  on_packet = [this](std::size_t n) {
    if (n == 1) unit.send_after(1500, "A");
  };
  Script s;
  linked(s);
  program(s);
  press_at(s, 300, row.button);
  until(s, 4600, [] {
    if (QDialog* d = open_dialog()) d->reject();
  });
  until(s, 6300);
  run(s);

  const Seen answered = at(2000);
  EXPECT_TRUE(answered.dialog) << "the dialog is open";
  EXPECT_TRUE(answered.popup) << "the \"A\" is judged under the dialog";
  EXPECT_FALSE(seen_notice("Programmazione non avvenuta."));
  EXPECT_FALSE(at(kVerdictMs + 300).popup) << "hidden at the verdict";
  const Seen under = at(kVerdictMs + 1500);
  EXPECT_TRUE(under.dialog);
  EXPECT_EQ(under.label, row.link_after) << "under the dialog, after the verdict";
  EXPECT_EQ(at(6200).label, row.link_after) << "once the dialog is closed";
  EXPECT_FALSE(at(6200).dialog);
  if (up) {
    EXPECT_EQ(under.stato, "connessa");
    EXPECT_GT(under.keepalives, at(kVerdictMs + 100).keepalives) << "the keep-alive runs under the dialog";
    EXPECT_GT(at(6200).keepalives, under.keepalives) << "and after it";
  } else {
    EXPECT_EQ(at(6200).keepalives, at(kVerdictMs + 100).keepalives) << "the link ended by the command stays ended";
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, AnswerUnderADialog,
                         ::testing::Values(UnderDialog{"Gestione_rete", "Cmd_dati_base", "attiva"},
                                           UnderDialog{"Cambia_password", "Cmd_change_pw", "attiva"},
                                           // The open command ends the link itself.
                                           UnderDialog{"Apri_configurazione", "Cmd_open_report", "non attiva"}),
                         [](const ::testing::TestParamInfo<UnderDialog>& p) { return std::string(p.param.name); });

struct Late {
  const char* name;
  const char* button;  // pressed at +300 and its prompt left open until +6800; "" for none
};
void PrintTo(const Late& r, std::ostream* os) { *os << r.name; }

class AnswerPastTheVerdict : public ProgrammingTruth, public ::testing::WithParamInterface<Late> {};

// "A" at +3400: the verdict at +3000 says the programming did not happen; the late "A" still
// shows the popup, which hides itself 3000 ms later, as no verdict is coming to hide it.
TEST_P(AnswerPastTheVerdict, ShowsThePopupForThreeSeconds) {
  const Late row = GetParam();
  const bool prompt = *row.button != '\0';
  on_packet = [this](std::size_t n) {
    if (n == 1) unit.send_after(3400, "A");
  };
  Script s;
  linked(s);
  program(s);
  if (prompt) press_at(s, 300, row.button);
  until(s, 6800, [] {
    if (QDialog* d = open_dialog()) d->reject();
  });
  run(s);

  const qint64 not_done = first_shown("Programmazione non avvenuta.");
  EXPECT_GT(not_done, kVerdictMs - 200);
  EXPECT_LT(not_done, kVerdictMs + 300);
  EXPECT_FALSE(at(3200).popup);
  EXPECT_TRUE(at(3600).popup) << "the late \"A\" is judged as it arrives";
  EXPECT_TRUE(at(6200).popup);
  EXPECT_FALSE(at(6600).popup) << "hidden 3000 ms after it showed";
  EXPECT_EQ(at(6600).dialog, prompt);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, AnswerPastTheVerdict,
                         ::testing::Values(Late{"plain", ""}, Late{"under_the_password_prompt", "Cmd_dati_base"}),
                         [](const ::testing::TestParamInfo<Late>& p) { return std::string(p.param.name); });

struct NewLink {
  const char* name;
  const char* answer;  // at +1500; "" for none
};
void PrintTo(const NewLink& r, std::ostream* os) { *os << r.name; }

class ConnettiWhileAwaited : public ProgrammingTruth, public ::testing::WithParamInterface<NewLink> {};

// "Connetti" at +200 brings a new link up (the unit answers its access code and the record at
// once) while the packet is awaited: from its verdict on, that link's keep-alive runs and the
// link stays up.
TEST_P(ConnettiWhileAwaited, TheNewLinkStaysUpPastTheVerdict) {
  const NewLink row = GetParam();
  const bool answered = *row.answer != '\0';
  on_packet = [this, row](std::size_t n) {
    if (n == 1 && *row.answer != '\0') unit.send_after(1500, row.answer);
  };
  Script s;
  linked(s);
  program(s);
  press_at(s, 200, "cmd_connessione");
  until(s, kVerdictMs + 3100);
  run(s);

  EXPECT_EQ(unit.record_reads(), 2) << "the new link read its record";
  EXPECT_EQ(at(kVerdictMs + 1500).label, "attiva");
  EXPECT_EQ(at(kVerdictMs + 3000).label, "attiva");
  EXPECT_EQ(when(kVerdictMs + 1000, kVerdictMs + 3000, [](const Seen& x) { return x.label != "attiva"; }),
            std::vector<qint64>{})
      << "the link stays up";
  EXPECT_GT(at(kVerdictMs + 3000).keepalives, at(kVerdictMs + 100).keepalives) << "its keep-alive runs";
  EXPECT_EQ(seen_notice("Programmazione non avvenuta."), !answered);
  if (answered) {
    EXPECT_TRUE(at(2000).popup);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ConnettiWhileAwaited,
                         ::testing::Values(NewLink{"answered_A", "A"}, NewLink{"never_answered", ""}),
                         [](const ::testing::TestParamInfo<NewLink>& p) { return std::string(p.param.name); });

// A failed check's notice, then a valid value and "Programma" 1 s after the notice showed; the
// unit answers "A" at +1800. The notice hides itself at +1500, while the packet is awaited: the
// programming stands until its verdict, and the link stays up after it.
TEST_F(ProgrammingTruth, ANoticeThatHidesDuringTheExchangeLeavesTheProgrammingAlone) {
  on_packet = [this](std::size_t n) {
    if (n == 1) unit.send_after(1800, "A");
  };
  const std::string refused = "Codice periferica fuori range.";
  QElapsedTimer since_notice;
  std::string value_before;
  Script s;
  linked(s);
  s.act("a peripheral code of 0, then Programma",
        [&] {
          recording = true;
          value_before = text_of("Txt_cod_periferica");
          type_into("Txt_cod_periferica", QStringLiteral("0"));
          click("cmd_programma");
        })
      .step("the check's notice", [&] { return notice_up() && notice_text() == refused; },
            [&] { since_notice.start(); })
      .step("1 s later, the value back and Programma", [&] { return since_notice.isValid() && since_notice.elapsed() >= 1000; },
            [&] {
              type_into("Txt_cod_periferica", QString::fromStdString(value_before));
              click("cmd_programma");
            });
  until(s, kVerdictMs + 3100);
  run(s);

  EXPECT_EQ(unit.packets(), 1U) << "the refused build sent nothing";
  EXPECT_EQ(when(-1, kVerdictMs + 3100, [](const Seen& x) { return x.label == "non attiva"; }), std::vector<qint64>{})
      << "from the refused build to the end";
  EXPECT_FALSE(at(1300).notice.empty()) << "the notice is still up before +1500";
  EXPECT_TRUE(at(1650).notice.empty()) << "and hides itself while the packet is awaited";
  // Whether the refresh shows a "connessa" without keep-alive as "non attiva" in the 300 ms before
  // the answer depends on where its tick falls; the state it would read is checked as such.
  EXPECT_EQ(when(1650, kVerdictMs - 200, [](const Seen& x) { return x.stato != "programma"; }), std::vector<qint64>{})
      << "\"programma\" stands until the verdict";
  EXPECT_TRUE(at(2200).popup);
  EXPECT_FALSE(seen_notice("Programmazione non avvenuta."));
  EXPECT_EQ(at(kVerdictMs + 3000).label, "attiva");
}

}  // namespace
}  // namespace vlt::e2e
