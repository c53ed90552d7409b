// Connect handshake, identification, record read, and the ways a connect attempt ends.

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include "link_fixture.h"

namespace vlt::link::testing {
namespace {

using sim::Answer;
using sim::Phase;

// Before any connect, every link timer is stopped at its own interval, and Tmr_prog has no
// interval at all.
TEST_F(LinkTest, LinkTimersStartStoppedWithTheirIntervals) {
  const std::pair<const Timer*, int> timers[] = {
      {&w.Timer_con, 500}, {&w.Timer_mant, 1000}, {&w.Timeout_mant, 1000}, {&w.Tmr_wait_ack, 3000},
  };
  for (const auto& [timer, interval] : timers) {
    SCOPED_TRACE(timer->name());
    EXPECT_EQ(timer->interval(), interval);
    EXPECT_FALSE(timer->enabled());
  }
  EXPECT_EQ(w.Tmr_prog.interval(), 0) << "no interval until a programming command";
}

// Runs once with Check2 at 0 and once at 1; the value picks which access code is sent.
TEST_F(LinkTest, AccessCodeEveryHalfSecondFromHalfASecondOnChosenByConfigOld) {
  for (const int old : {0, 1}) {
    SCOPED_TRACE(old);
    port.writes.clear();
    w.Check2.value = old;
    // With the identification silent the attempt never ends by itself, so the Disconnetti
    // scheduled at +2600 is what lets connect() return.
    unit.answers[static_cast<std::size_t>(Phase::ident)].silent = true;
    const std::int64_t start = clock.now_ms();
    clock.call_at(start + 2600, [this] { link.Cmd_disconnessione_Click(); });
    connect();
    EXPECT_EQ(clock.now_ms(), start + 2600) << "Disconnetti ends the identification wait";
    const std::string code = old ? "lundaket" : "kimbal47";
    // Codes go out at +500 through +2500: none at the moment of connecting, and none after
    // Disconnetti. port.writes is cleared at the top of the loop so the count of five holds in
    // each pass.
    EXPECT_EQ(times_of(code), (std::vector<std::int64_t>{start + 500, start + 1000, start + 1500,
                                                         start + 2000, start + 2500}));
    EXPECT_EQ(port.writes.size(), 5U);
    EXPECT_EQ(w.stato, kDisconnessa);
    EXPECT_FALSE(w.Timer_con.enabled());
    EXPECT_TRUE(w.Check2.enabled);
  }
}

// model is passed to the fixture, request is the text that must be written once at 509 to ask for
// the record, and fifth_row is the protocol list item at index 4.
struct ModelCase {
  const char* model;
  const char* id;
  const char* request;
  const char* fifth_row;
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.model; }

class IdentifiedModel : public LinkTest, public ::testing::WithParamInterface<ModelCase> {
 protected:
  // GetParam is already usable in the fixture constructor, so each instance builds its link for
  // the given model.
  IdentifiedModel() : LinkTest(GetParam().model) {}
};

TEST_P(IdentifiedModel, ReadsTheRecordThenStartsTheKeepAlive) {
  const ModelCase c = GetParam();
  unit.record[20] = 0x11;  // any byte value travels
  connected();
  EXPECT_EQ(w.Lbl_tipo_periferica.caption, c.model);
  ASSERT_EQ(w.Cmb_protocollo.list_count(), 6);
  EXPECT_EQ(w.Cmb_protocollo.items()[4], c.fifth_row);
  EXPECT_EQ(w.Cmb_protocollo.list_index(), -1);
  // Access code at 500, reply and read request at 509, record in by 569, 50 ms of quiet after it.
  EXPECT_EQ(times_of(c.request), std::vector<std::int64_t>{509});
  EXPECT_EQ(clock.now_ms(), 619);
  ASSERT_EQ(decoded.size(), 1U);
  EXPECT_EQ(decoded[0], std::vector<std::uint8_t>(unit.record.begin(), unit.record.end()));
  EXPECT_FALSE(w.Timer_con.enabled());
  EXPECT_TRUE(w.Timer_mant.enabled());
  EXPECT_TRUE(w.Check2.enabled == false);
  EXPECT_TRUE(notices.empty());
  clock.run_for(1000);
  // 1619 is the 619 at which connected() returns, plus Timer_mant's 1000 ms.
  EXPECT_EQ(times_of("X"), std::vector<std::int64_t>{1619}) << "first keep-alive a second after the record";
}

INSTANTIATE_TEST_SUITE_P(Models, IdentifiedModel,
                         ::testing::Values(ModelCase{"QX", "R", "H", " "},
                                           ModelCase{"Q/QV", "J", "J", "KZT 63"}));

// Anything but exactly "R" or "J" in the first read that brings something starts a new attempt.
TEST_F(LinkTest, RejectedIdentificationsStartANewAttemptOnAFreshPort) {
  // Without burst, "RR" could arrive as separate reads, and the first "R" alone would be accepted.
  port.burst = true;  // so that two letters can come in one read
  for (const std::string reply : {"RR", "RJ", "r", "j", "Z", "\xFF"}) {
    SCOPED_TRACE(reply);
    Answer wrong;
    wrong.reply = reply;
    unit.script(Phase::ident, wrong);
    // The stale row shows that the rejection empties the list. The 99 starting value tells a
    // callback that never ran apart from an empty list.
    w.Cmb_protocollo.add_item("stale");
    const int opens = port.opens;
    const std::int64_t start = clock.now_ms();
    std::size_t rows_at_second_code = 99;
    clock.call_at(start + 1000, [&] { rows_at_second_code = static_cast<std::size_t>(w.Cmb_protocollo.list_count()); });
    connect();
    // One open for the rejected attempt and one for the attempt that follows.
    EXPECT_EQ(port.opens - opens, 2) << "closed and opened again for the new attempt";
    EXPECT_EQ(rows_at_second_code, 0U) << "the rejected reply emptied the protocol list";
    EXPECT_EQ(times_of("kimbal47").back(), start + 1000) << "the access code keeps its rhythm";
    EXPECT_EQ(w.stato, kConnessa);
    EXPECT_EQ(w.Lbl_tipo_periferica.caption, "QX");
    // Each pass ends disconnected and lets 2000 ms run, so the next reply starts from a quiet
    // link.
    link.Cmd_disconnessione_Click();
    clock.run_for(2000);
  }
}

TEST_F(LinkTest, FromAFileTheHandshakeChangesNothingAndRequestsNoRecord) {
  // A value of 0 takes the configuration from a file, so the handshake must not touch the model
  // label, the protocol list or the record.
  w.Chk_load_conf.value = 0;
  unit.model = "Q/QV";
  connected();
  EXPECT_EQ(file_opens, 1);
  EXPECT_EQ(w.Lbl_tipo_periferica.caption, "  ---");
  EXPECT_EQ(w.Cmb_protocollo.items()[4], "KZT 63") << "the rows the open command left";
  EXPECT_TRUE(times_of("J").empty());
  EXPECT_TRUE(decoded.empty());
  EXPECT_TRUE(w.Timer_mant.enabled());
}

TEST_F(LinkTest, ConnettiWhileConnectedIsRefusedButStillLocksConfigOld) {
  connected();
  // Check2 is re-enabled first so that the disabling seen after the refusal comes from this
  // command.
  w.Check2.enabled = true;
  const auto writes = port.writes.size();
  connect();
  EXPECT_EQ(notices, (std::vector<Notice>{{619, "Periferica gi\xE0 connessa."}}));
  EXPECT_FALSE(w.Check2.enabled);
  EXPECT_EQ(port.writes.size(), writes);
  EXPECT_EQ(w.stato, kConnessa);
}

// With the configuration from a file the command is never refused, even when a programming
// verdict given while the file dialog is open has set "connessa".
TEST_F(LinkTest, ConnettiFromAFileIsNeverRefused) {
  connected();
  link.cmd_programma_Click();
  w.Chk_load_conf.value = 0;
  // The verdict comes 500 ms to the write plus Tmr_wait_ack's 3000 ms. while_opening runs the
  // clock past it while the file dialog is open, so the state is already "connessa" when the
  // command goes on.
  const std::int64_t verdict = clock.now_ms() + 500 + 3000;
  while_opening = [&] { clock.run_until(verdict + 10); };
  connect();
  EXPECT_EQ(file_opens, 1);
  EXPECT_EQ(std::count_if(notices.begin(), notices.end(),
                          [](const Notice& n) { return n.text == "Periferica gi\xE0 connessa."; }),
            0);
  EXPECT_EQ(w.stato, kConnessa);
  EXPECT_GT(clock.now_ms(), verdict + 10) << "a fresh handshake ran after the file";
}

// Each notice names the user's choice and the device behind it, and says why in Italian.
TEST_F(LinkTest, APortThatWillNotOpenIsNamedWithItsReason) {
  struct Case {
    PortError error;
    std::string group;
    std::string notice;
  };
  // group is the group reported for the port; when it is empty, a permission notice gives no group
  // advice.
  const Case cases[] = {
      {PortError::not_found, "", "Porta com 3 (/dev/ttyS2) non trovata."},
      {PortError::busy, "", "Porta com 3 (/dev/ttyS2) occupata da un altro programma."},
      {PortError::permission_denied, "dialout",
       "Accesso negato alla porta com 3 (/dev/ttyS2): l'utente deve far parte del gruppo dialout (poi "
       "rientrare nella sessione)."},
      {PortError::permission_denied, "uucp",
       "Accesso negato alla porta com 3 (/dev/ttyS2): l'utente deve far parte del gruppo uucp (poi "
       "rientrare nella sessione)."},
      {PortError::permission_denied, "", "Accesso negato alla porta com 3 (/dev/ttyS2)."},
      {PortError::not_a_terminal, "", "La porta com 3 (/dev/ttyS2) non \xE8 una porta seriale."},
      {PortError::no_device, "", "Porta com 3 (/dev/ttyS2): nessun dispositivo presente."},
      {PortError::io_error, "", "Porta com 3 (/dev/ttyS2): errore di ingresso/uscita del dispositivo."},
      {PortError::other, "", "Impossibile aprire la porta com 3 (/dev/ttyS2)."},
  };
  // No list item is chosen and "com 3" is typed, so every failure is reported for com 3 and its
  // device.
  w.Cmb_com.user_choose(-1);
  w.Cmb_com.user_type("com 3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.notice);
    notices.clear();
    port.fail_open(3, c.error);
    port.group = c.group;
    connect();
    EXPECT_EQ(notices, (std::vector<Notice>{{clock.now_ms(), c.notice}}));
    EXPECT_EQ(w.stato, kDisconnessa);
    EXPECT_FALSE(w.Timer_con.enabled());
    EXPECT_FALSE(port.is_open());
    clock.run_for(1000);
    // A port that failed to open gets no access code, even a second later.
    EXPECT_TRUE(port.writes.empty());
  }
}

// A record that is not exactly 57 bytes, whole and followed by quiet, is not shown.
TEST_F(LinkTest, ARecordThatIsNotWholeInTimeEndsTheReadWithANotice) {
  struct Case {
    const char* what;
    Answer answer;
    std::string notice;
    std::int64_t at_ms;  // from the read request at 509
  };
  // cut sends only the first 30 bytes. after and before add bytes around the record, delay_ms
  // postpones it, and silent sends nothing.
  Answer shorter, longer, noise_first, noise_around, late, silent;
  shorter.cut = 30;
  longer.after = std::string(1, '\0');
  noise_first.before = "\xFF";
  noise_around.before = "\xFF\xFE";
  noise_around.after = std::string(1, '\0');
  late.delay_ms = 2100;
  silent.silent = true;
  // A long answer is judged once the line is quiet, and counts every byte that came.
  const Case cases[] = {
      {"short", shorter, "Configurazione non ricevuta: arrivati 30 byte su 57.", 2000},
      {"58 bytes", longer, "Configurazione non valida: arrivati 58 byte invece di 57.",
       1 + sim::line_ms(58) + kRecordSettleMs},
      {"noise before", noise_first, "Configurazione non valida: arrivati 58 byte invece di 57.",
       1 + sim::line_ms(58) + kRecordSettleMs},
      {"noise before and after", noise_around, "Configurazione non valida: arrivati 60 byte invece di 57.",
       1 + sim::line_ms(60) + kRecordSettleMs},
      {"too late", late, "Configurazione non ricevuta: arrivati 0 byte su 57.", 2000},
      {"silent", silent, "Configurazione non ricevuta: arrivati 0 byte su 57.", 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices.clear();
    decoded.clear();
    unit.script(Phase::record, c.answer);
    const std::int64_t start = clock.now_ms();
    connect();
    EXPECT_EQ(notices, (std::vector<Notice>{{start + 509 + c.at_ms, c.notice}}));
    EXPECT_TRUE(decoded.empty());
    EXPECT_EQ(w.stato, kDisconnessa);
    EXPECT_FALSE(w.Timer_mant.enabled());
    EXPECT_FALSE(w.Timer_con.enabled());
    // No retry may follow a rejected record, so three more seconds must leave the link
    // disconnected.
    clock.run_for(3000);
    EXPECT_EQ(w.stato, kDisconnessa);
    link.Cmd_disconnessione_Click();
  }
}

// A unit that sends without end is cut off at the record's time limit.
TEST_F(LinkTest, ARecordThatNeverEndsIsCutOffAtTheLimit) {
  Answer babble;
  // 3000 extra bytes keep the line busy past kRecordLimitMs, so the read is ended by the limit
  // rather than by quiet.
  babble.after = std::string(3000, '\x55');
  unit.script(Phase::record, babble);
  const std::int64_t start = clock.now_ms();
  connect();
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_EQ(notices[0].at_ms, start + 509 + kRecordLimitMs);
  // rfind with position 0 is a prefix test; only the leading digits of the count are fixed.
  EXPECT_EQ(notices[0].text.rfind("Configurazione non valida: arrivati 19", 0), 0U) << notices[0].text;
  EXPECT_TRUE(decoded.empty());
  EXPECT_EQ(w.stato, kDisconnessa);
}

TEST_F(LinkTest, ARecordWrittenInPiecesWithPausesIsTaken) {
  Answer pieces;
  // Pieces of 10 bytes with 200 ms pauses: a pause between pieces must not be taken for the end of
  // the record.
  pieces.split = 10;
  pieces.split_pause_ms = 200;
  unit.script(Phase::record, pieces);
  connected();
  ASSERT_EQ(decoded.size(), 1U);
  EXPECT_EQ(decoded[0], std::vector<std::uint8_t>(unit.record.begin(), unit.record.end()));
}

// Nothing can run a connect inside a connect: a second press starts the attempt afresh.
TEST_F(LinkTest, ConnettiDuringTheWaitRestartsTheAttempt) {
  unit.answers[static_cast<std::size_t>(Phase::ident)].silent = true;
  int depth = 0, deepest = 0;
  // Four presses during the silent identification, each run from the clock. depth counts how far
  // they nest, so deepest stays 1 only if each press returns before the next one runs.
  for (const std::int64_t at : {700, 800, 1100, 1200}) {
    clock.call_at(at, [&] {
      ++depth;
      deepest = std::max(deepest, depth);
      link.cmd_connessione_Click();
      --depth;
    });
  }
  // From 1300 the unit answers again, so the access code written at 1500 identifies it.
  clock.call_at(1300, [this] { unit.answers[static_cast<std::size_t>(Phase::ident)].silent = false; });
  connect();
  EXPECT_EQ(w.stato, kConnessa);
  // Five opens: the first attempt plus one per press.
  EXPECT_EQ(port.opens, 5) << "one open per attempt";
  EXPECT_EQ(times_of("H").size(), 1U);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(times_of("kimbal47").front(), 500);
  EXPECT_EQ(times_of("kimbal47").back(), 1500);
}

TEST_F(LinkTest, ConnettiDuringTheRecordWaitStartsAgainWithoutTakingThePartRecord) {
  Answer slow;
  // 20-byte pieces 300 ms apart are still arriving at 700, so the press falls inside the record
  // wait.
  slow.split = 20;
  slow.split_pause_ms = 300;
  unit.script(Phase::record, slow);
  clock.call_at(700, [this] { link.cmd_connessione_Click(); });
  connect();
  EXPECT_EQ(w.stato, kConnessa);
  ASSERT_EQ(decoded.size(), 1U) << "only the second attempt's record is decoded";
  EXPECT_EQ(decoded[0], std::vector<std::uint8_t>(unit.record.begin(), unit.record.end()));
}

// Each way of leaving the link ends the wait under it at once.
struct LeaveCase {
  const char* what;
  // When true, the record answer is held 500 ms, from 509 to 1009, so the act at 800 falls in the
  // record wait.
  bool in_record;  // the record wait, not the identification wait
  void (*act)(LinkTest&);
  const char* stato;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class LeavingTheLink : public LinkTest, public ::testing::WithParamInterface<LeaveCase> {
 public:
  void leave() { GetParam().act(*this); }
};

TEST_P(LeavingTheLink, EndsTheConnectWaitAtOnce) {
  const LeaveCase c = GetParam();
  if (c.in_record) {
    Answer slow;
    slow.delay_ms = 500;
    unit.script(Phase::record, slow);
  } else {
    unit.answers[static_cast<std::size_t>(Phase::ident)].silent = true;
  }
  clock.call_at(800, [this] { leave(); });
  connect();
  // connect() must return at 800 itself, with no timer running out first.
  EXPECT_EQ(clock.now_ms(), 800);
  EXPECT_EQ(w.stato, c.stato);
  EXPECT_TRUE(decoded.empty());
  EXPECT_FALSE(w.Timer_mant.enabled());
  const std::string what = c.what;
  // Ending the program leaves the state at kAttesa, and Timer_con is not checked in that case.
  if (what != "exit") {
    EXPECT_FALSE(w.Timer_con.enabled());
  }
  if (what == "unplug") {
    EXPECT_EQ(notices, (std::vector<Notice>{{800, "Porta com 1 (/dev/ttyS0) scollegata."}}));
  } else {
    EXPECT_TRUE(notices.empty());
  }
}

// Plain functions, since LeaveCase holds function pointers, which cannot carry captures.
void press_disconnetti(LinkTest& t) { t.link.Cmd_disconnessione_Click(); }
void edit_port_field(LinkTest& t) { t.w.Cmb_com.user_type("com 1x"); }
void pull_the_plug(LinkTest& t) { t.port.unplug(); }
void exit_program(LinkTest& t) { t.clock.end_program(); }

const LeaveCase kLeaveCases[] = {
    {"Disconnetti", false, press_disconnetti, kDisconnessa}, {"edit", false, edit_port_field, kDisconnessa},
    {"unplug", false, pull_the_plug, kDisconnessa},          {"exit", false, exit_program, kAttesa},
    {"Disconnetti", true, press_disconnetti, kDisconnessa},  {"edit", true, edit_port_field, kDisconnessa},
    {"unplug", true, pull_the_plug, kDisconnessa},           {"exit", true, exit_program, kAttesa},
};

// gtest needs unique names made of letters, digits and underscores; the what values have no
// blanks, so names such as "Disconnetti_ident" qualify.
std::string leave_case_name(const ::testing::TestParamInfo<LeaveCase>& p) {
  return std::string(p.param.what) + (p.param.in_record ? "_record" : "_ident");
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingTheLink, ::testing::ValuesIn(kLeaveCases), leave_case_name);

TEST_F(LinkTest, ImpostaPortaTakesOnlyTheExactItems) {
  // Only an exact "com N" for a number the field accepts changes the port; anything else keeps the
  // last one. "com 9", "COM 1", "com1" and " com 1" all leave it unchanged.
  const std::pair<const char*, int> cases[] = {
      {"com 3", 3}, {"COM 1", 3}, {"com1", 3}, {"com 9", 3}, {"", 3}, {"com 8", 8}, {" com 1", 8}, {"com 1", 1},
  };
  for (const auto& [text, number] : cases) {
    w.Cmb_com.user_type(text);
    link.imposta_porta();
    EXPECT_EQ(port.port_number(), number) << '"' << text << '"';
  }
}

TEST_F(LinkTest, DisconnettiAndAnEditOfThePortFieldLeaveDifferentThingsBehind) {
  // Disconnetti keeps the port open and the protocol rows are emptied. An edit of the port field
  // (here a trailing blank) closes the port and stops the keep-alive, but leaves the six rows and
  // Check2 disabled.
  connected();
  link.Cmd_disconnessione_Click();
  EXPECT_EQ(w.stato, kDisconnessa);
  EXPECT_EQ(w.Cmb_protocollo.list_count(), 0);
  EXPECT_TRUE(w.Check2.enabled);
  EXPECT_TRUE(port.is_open()) << "Disconnetti leaves the port open";

  connected();
  w.Cmb_com.user_type("com 1 ");
  EXPECT_EQ(w.stato, kDisconnessa);
  EXPECT_FALSE(port.is_open());
  EXPECT_FALSE(w.Timer_mant.enabled());
  EXPECT_EQ(w.Cmb_protocollo.list_count(), 6);
  EXPECT_FALSE(w.Check2.enabled);

  w.Cmb_com.user_type("com 1");
  w.Cmb_com.user_choose(-1);
  const auto writes = port.writes.size();
  // Choosing an item from the list changes the text without writing anything to the port.
  w.Cmb_com.add_item("com 4");
  w.Cmb_com.user_choose(0);  // a choice from the list is no edit
  EXPECT_EQ(port.writes.size(), writes);
  EXPECT_EQ(w.Cmb_com.text(), "com 4");
}

}  // namespace
}  // namespace vlt::link::testing
