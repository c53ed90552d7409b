// Programming: the packet 500 ms after the command, the one-character answer, the verdict 3000 ms
// after the write.

#include <gtest/gtest.h>

#include <ostream>

#include "link_fixture.h"

namespace vlt::link::testing {
namespace {

using sim::Answer;
using sim::Phase;

class ProgrammingTest : public LinkTest {
 public:
  explicit ProgrammingTest(std::string model = "QX", int unit_port = 1) : LinkTest(std::move(model), unit_port) {
    next_pack[20] = 0x42;  // tell it from the unit's own record
  }
  // Connected, then the command pressed at kPress.
  void press(void (Link::*command)()) {
    connected();
    clock.run_until(kPress);
    (link.*command)();
  }
  // The answer to the packet is in `after_write` ms after the write.
  void answer_packet(std::string reply, std::int64_t after_write, bool silent = false) {
    Answer a;
    a.silent = silent;
    a.delay_ms = static_cast<int>(after_write - sim::line_ms(57) - sim::line_ms(reply.size()));
    a.reply = std::move(reply);
    unit.script(Phase::program, a);
  }
  std::int64_t packet_at() const {
    const auto at = times_of(bytes_of(next_pack));
    return at.size() == 1 ? at[0] : -1;
  }
};

struct Outcome {
  const char* what;
  std::string reply;
  bool silent;
  std::vector<Notice> notices;
  bool popup;
  bool keepalive;  // resumed after the answer
};
void PrintTo(const Outcome& c, std::ostream* os) { *os << c.what; }

class ProgrammingOutcome : public ProgrammingTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(ProgrammingOutcome, AnswerAndVerdict) {
  const Outcome c = GetParam();
  port.burst = true;
  answer_packet(c.reply, 100, c.silent);
  press(&Link::cmd_programma_Click);
  EXPECT_EQ(w.stato, kProgramma);
  EXPECT_FALSE(w.Timer_mant.enabled()) << "the keep-alive pauses";
  std::string stato_after_verdict;
  clock.call_at(kVerdict + 1, [&] { stato_after_verdict = w.stato; });
  clock.run_until(kVerdict + 100);

  EXPECT_EQ(packet_at(), kWrite);
  ASSERT_EQ(unit.packets.size(), 1U);
  EXPECT_EQ(unit.packets[0], next_pack);
  EXPECT_EQ(notices, c.notices);
  if (c.popup) {
    EXPECT_EQ(popup_shown_at, std::vector<std::int64_t>{kWrite + 100});
    EXPECT_EQ(popup_hidden_at, std::vector<std::int64_t>{kVerdict});
  } else {
    EXPECT_TRUE(popup_shown_at.empty());
  }
  EXPECT_EQ(stato_after_verdict, kConnessa);
  EXPECT_EQ(w.Timer_mant.enabled(), c.keepalive);
  if (c.keepalive) {
    ASSERT_FALSE(times_of("X").empty());
    EXPECT_EQ(times_of("X").front(), kWrite + 100 + 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProgrammingOutcome,
    ::testing::Values(
        Outcome{"A", "A", false, {}, true, true},
        Outcome{"N", "N", false, {{kWrite + 100, "Ricevuto NAK"}, {kVerdict, "Programmazione non avvenuta."}}, false, true},
        Outcome{"lower_a", "a", false,
                {{kWrite + 100, "Ricevuto carattere errato."}, {kVerdict, "Programmazione non avvenuta."}}, false, true},
        Outcome{"none", "A", true, {{kVerdict, "Programmazione non avvenuta."}}, false, false},
        Outcome{"two_together", "AN", false, {{kVerdict, "Programmazione non avvenuta."}}, false, false}),
    [](const ::testing::TestParamInfo<Outcome>& p) { return std::string(p.param.what); });

TEST_F(ProgrammingTest, RefusedWhileDisconnected) {
  link.cmd_programma_Click();
  EXPECT_EQ(notices, (std::vector<Notice>{{0, "Periferica non connessa"}}));
  EXPECT_EQ(builds, 0);
  EXPECT_EQ(w.stato, kDisconnessa);
  EXPECT_FALSE(w.Tmr_prog.enabled() && w.Tmr_prog.interval() > 0);

  // "Programma e disconnetti" is refused too, and still disconnects.
  notices.clear();
  w.Cmb_protocollo.add_item("MERIDAN");
  w.Check2.enabled = false;
  link.Cmd_prog_disconnetti_Click();
  EXPECT_EQ(notices, (std::vector<Notice>{{0, "Periferica non connessa"}}));
  EXPECT_EQ(w.Cmb_protocollo.list_count(), 0);
  EXPECT_TRUE(w.Check2.enabled);
  clock.run_for(5000);
  EXPECT_TRUE(port.writes.empty());
}

TEST_F(ProgrammingTest, AFailedBuildSendsNothingButProgrammaEDisconnettiStillDisconnects) {
  build_fails = true;
  press(&Link::cmd_programma_Click);
  EXPECT_EQ(w.stato, kConnessa);
  EXPECT_TRUE(w.Timer_mant.enabled());
  link.Cmd_prog_disconnetti_Click();
  EXPECT_EQ(notices, (std::vector<Notice>{{kPress, "Frequenza RX Ch1 fuori range!"},
                                          {kPress, "Frequenza RX Ch1 fuori range!"}}));
  EXPECT_EQ(w.stato, kDisconnessa);
  EXPECT_EQ(w.Cmb_protocollo.list_count(), 0);
  EXPECT_TRUE(w.Check2.enabled);
  clock.run_for(5000);
  EXPECT_EQ(packet_at(), -1);
}

// The packet still goes out and its answer is given, but the link stays ended.
TEST_F(ProgrammingTest, AfterProgrammaEDisconnettiTheLinkStaysEnded) {
  answer_packet("A", 100);
  press(&Link::Cmd_prog_disconnetti_Click);
  EXPECT_EQ(w.stato, kDisconnessa);
  EXPECT_TRUE(w.Check2.enabled);
  clock.run_until(kVerdict + 10000);
  EXPECT_EQ(packet_at(), kWrite);
  EXPECT_EQ(popup_shown_at, std::vector<std::int64_t>{kWrite + 100});
  EXPECT_EQ(popup_hidden_at, std::vector<std::int64_t>{kVerdict});
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(w.stato, kDisconnessa);
  EXPECT_FALSE(w.Timer_mant.enabled());
  EXPECT_TRUE(times_of("X").empty());
}

// However the user leaves the link before the send, the packet still goes out and its answer is
// judged, but the link stays ended: no "X" and no "connessa" at the verdict.
TEST_F(ProgrammingTest, LeavingTheLinkBeforeTheSendKeepsItEnded) {
  struct Case {
    const char* what;
    void (*act)(ProgrammingTest&);  // at kPress + 200
  };
  const Case cases[] = {
      {"Disconnetti", [](ProgrammingTest& t) { t.link.Cmd_disconnessione_Click(); }},
      {"edit", [](ProgrammingTest& t) { t.w.Cmb_com.user_type("com 1x"); }},
      {"Programma e disconnetti, failed build",
       [](ProgrammingTest& t) {
         t.build_fails = true;
         t.link.Cmd_prog_disconnetti_Click();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Fresh : ProgrammingTest {
      void TestBody() override {}
    } t;
    t.answer_packet("A", 100);
    t.clock.call_at(kPress + 200, [&t, act = c.act] { act(t); });
    t.press(&Link::cmd_programma_Click);
    std::string stato_after_verdict;
    t.clock.call_at(kVerdict + 1, [&] { stato_after_verdict = t.w.stato; });
    t.clock.run_until(kVerdict + 100);
    EXPECT_EQ(t.packet_at(), kWrite);
    EXPECT_EQ(t.popup_shown_at, std::vector<std::int64_t>{kWrite + 100});
    EXPECT_EQ(t.popup_hidden_at, std::vector<std::int64_t>{kVerdict});
    EXPECT_EQ(stato_after_verdict, kDisconnessa);
    EXPECT_TRUE(t.times_of("X").empty());
    EXPECT_FALSE(t.w.Timer_mant.enabled());
  }
}

TEST_F(ProgrammingTest, ASecondProgrammaWithAFailedBuildStillSendsTheFirstPacket) {
  const record::Record first = next_pack;
  press(&Link::cmd_programma_Click);
  clock.run_until(kPress + 200);
  build_fails = true;
  next_pack[21] = 0x99;
  link.cmd_programma_Click();
  EXPECT_EQ(notices, (std::vector<Notice>{{kPress + 200, "Frequenza RX Ch1 fuori range!"}}));
  EXPECT_EQ(w.stato, kProgramma);
  clock.run_until(kVerdict + 10);
  ASSERT_EQ(unit.packets.size(), 1U);
  EXPECT_EQ(unit.packets[0], first);
  EXPECT_EQ(times_of(bytes_of(first)), std::vector<std::int64_t>{kWrite}) << "the one tick, 500 ms after the first";
}

// Two packets 700 ms apart, the first answered only after the second went out: each answer is
// judged in its turn, one verdict comes 3000 ms after the last write and speaks for the last
// packet (refused), and the keep-alive resumes only once both answers are in, so that it never
// reads one of them.
TEST_F(ProgrammingTest, AnswersOfTwoPacketsAreJudgedInTheirOrder) {
  port.burst = true;
  answer_packet("A", 1000);  // after the second write
  answer_packet("N", sim::line_ms(57) + sim::line_ms(1));  // at once, behind the first answer
  press(&Link::cmd_programma_Click);
  const record::Record first = next_pack;
  next_pack[21] = 0x77;
  clock.call_at(kPress + 700, [this] { link.cmd_programma_Click(); });
  clock.run_until(kVerdict + 700 + 5000);

  const std::int64_t second_write = kWrite + 700;
  EXPECT_EQ(times_of(bytes_of(first)), std::vector<std::int64_t>{kWrite});
  EXPECT_EQ(times_of(bytes_of(next_pack)), std::vector<std::int64_t>{second_write});
  const std::int64_t nak_at = kWrite + 1000 + sim::line_ms(1);
  EXPECT_EQ(popup_shown_at, std::vector<std::int64_t>{kWrite + 1000});
  EXPECT_EQ(popup_hidden_at, std::vector<std::int64_t>{second_write + 3000}) << "one verdict, after the last write";
  EXPECT_EQ(notices,
            (std::vector<Notice>{{nak_at, "Ricevuto NAK"}, {second_write + 3000, "Programmazione non avvenuta."}}));
  const auto xs = times_of("X");
  ASSERT_FALSE(xs.empty());
  EXPECT_EQ(xs.front(), nak_at + 1000) << "resumed after the second answer";
  EXPECT_EQ(unit.count(Phase::keepalive), static_cast<int>(xs.size()));
  EXPECT_EQ(w.stato, kConnessa) << "the keep-alive got its own answers";
  EXPECT_TRUE(w.Timer_mant.enabled());
}

// The second packet goes out 500 ms after its command however the first wait ended meanwhile.
TEST_F(ProgrammingTest, ASecondPacketKeepsItsTimeWhateverEndsTheFirstWait) {
  struct Case {
    const char* what;
    std::int64_t first_answer;  // after the first write; 0: never
    std::int64_t second_press;  // after the first write
    bool disconnetti;           // pressed 100 ms after the second command
  };
  const Case cases[] = {
      {"answered before the second send", 1200, 1000, false},
      {"verdict before the second send", 0, 2800, false},
      {"Disconnetti before the second send", 0, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Fresh : ProgrammingTest {
      void TestBody() override {}
    } t;
    t.answer_packet("A", c.first_answer, c.first_answer == 0);
    t.press(&Link::cmd_programma_Click);
    t.next_pack[21] = 0x77;
    t.clock.call_at(kWrite + c.second_press, [&t] { t.link.cmd_programma_Click(); });
    if (c.disconnetti) {
      t.clock.call_at(kWrite + c.second_press + 100, [&t] { t.link.Cmd_disconnessione_Click(); });
    }
    t.clock.run_until(kVerdict + 4000);
    EXPECT_EQ(t.times_of(bytes_of(t.next_pack)), std::vector<std::int64_t>{kWrite + c.second_press + 500});
    EXPECT_EQ(t.unit.packets.size(), 2U);
  }
}

TEST_F(ProgrammingTest, ProgrammaIsTakenDuringAConnectAttempt) {
  unit.answers[static_cast<std::size_t>(Phase::ident)].silent = true;
  clock.call_at(700, [this] { link.cmd_programma_Click(); });
  clock.call_at(2100, [this] { link.Cmd_disconnessione_Click(); });
  connect();
  EXPECT_EQ(times_of(bytes_of(next_pack)), std::vector<std::int64_t>{1200});
  EXPECT_EQ(times_of("kimbal47"), (std::vector<std::int64_t>{500, 1000, 1500, 2000}));
  EXPECT_EQ(popup_shown_at.size(), 1U);
}

// Leaving the link after the write ends no answer wait: the answer that comes is judged and shown.
TEST_F(ProgrammingTest, TheAnswerIsJudgedAfterTheLinkWasLeft) {
  struct Case {
    const char* what;
    void (*act)(ProgrammingTest&);  // at kWrite + 200
    std::string reply;              // at kWrite + 1500
    std::vector<Notice> notices;
    bool popup;
  };
  auto disconnetti = [](ProgrammingTest& t) { t.link.Cmd_disconnessione_Click(); };
  auto connetti = [](ProgrammingTest& t) { t.link.cmd_connessione_Click(); };  // inside the wait
  const std::vector<Notice> nak{{kWrite + 1500, "Ricevuto NAK"}, {kVerdict, "Programmazione non avvenuta."}};
  const Case cases[] = {
      {"Disconnetti, A", disconnetti, "A", {}, true},
      {"Disconnetti, N", disconnetti, "N", nak, false},
      {"Connetti, A", connetti, "A", {}, true},
      {"Connetti, N", connetti, "N", nak, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Fresh : ProgrammingTest {
      void TestBody() override {}
    } t;
    t.answer_packet(c.reply, 1500);
    t.clock.call_at(kWrite + 200, [&t, act = c.act] { act(t); });
    t.press(&Link::cmd_programma_Click);
    t.clock.run_until(kVerdict + 3000);
    EXPECT_EQ(t.packet_at(), kWrite);
    // Only the programming's notices: two access codes went out while the unit was busy, and
    // both identifications come before the record, which is then refused for its 58 bytes.
    std::vector<Notice> programming;
    for (const Notice& n : t.notices) {
      if (n.text.rfind("Configurazione", 0) != 0) programming.push_back(n);
    }
    EXPECT_EQ(programming, c.notices);
    if (c.popup) {
      EXPECT_EQ(t.popup_shown_at, std::vector<std::int64_t>{kWrite + 1500});
      EXPECT_EQ(t.popup_hidden_at, std::vector<std::int64_t>{kVerdict});
    } else {
      EXPECT_TRUE(t.popup_shown_at.empty());
    }
  }
}

// The answer wait has no time-out: an answer after the verdict is still judged. It ends when its
// port goes away, and once its verdict is given the unit's next byte answers whatever the program
// asked next, not the packet.
TEST_F(ProgrammingTest, WhatEndsTheAnswerWait) {
  struct Case {
    const char* what;
    void (*act)(ProgrammingTest&);  // at kWrite + 1000
    std::vector<Notice> notices;
    bool popup;  // the late "A" judged
  };
  const Case cases[] = {
      {"nothing: the late answer is judged", [](ProgrammingTest&) {}, {{kVerdict, "Programmazione non avvenuta."}}, true},
      {"unplug", [](ProgrammingTest& t) { t.port.unplug(); },
       {{kWrite + 1000, "Porta com 1 (/dev/ttyS0) scollegata."}, {kVerdict, "Programmazione non avvenuta."}}, false},
      {"an edit of the port field", [](ProgrammingTest& t) { t.w.Cmb_com.user_type("com 1x"); },
       {{kVerdict, "Programmazione non avvenuta."}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    struct Fresh : ProgrammingTest {
      void TestBody() override {}
    } t;
    t.answer_packet("A", 3100);
    t.clock.call_at(kWrite + 1000, [&t, act = c.act] { act(t); });
    t.press(&Link::cmd_programma_Click);
    t.clock.run_until(kVerdict + 3000);
    EXPECT_EQ(t.notices, c.notices);
    EXPECT_EQ(t.popup_shown_at, c.popup ? std::vector<std::int64_t>{kWrite + 3100} : std::vector<std::int64_t>{});
    EXPECT_TRUE(t.popup_hidden_at.empty() || !c.popup) << "nothing hides a late popup before the next verdict";
  }

  // Never answered: after the verdict a new connect attempt gets its identification, not the
  // packet's answer, and the link comes up with no notice of a wrong character.
  answer_packet("A", 0, true);
  clock.call_at(kVerdict + 500, [this] {
    link.Cmd_disconnessione_Click();  // as the refresh ends a link whose keep-alive is off
    connect();
  });
  press(&Link::cmd_programma_Click);
  clock.run_until(kVerdict + 3000);
  EXPECT_FALSE(clock.stalled());
  EXPECT_EQ(w.stato, kConnessa);
  EXPECT_EQ(notices, (std::vector<Notice>{{kVerdict, "Programmazione non avvenuta."}}));
  EXPECT_EQ(times_of("kimbal47").size(), 2U) << "one attempt for this link as for the first";
}

class ProgrammingOnPort5 : public ProgrammingTest {
 public:
  ProgrammingOnPort5() : ProgrammingTest("QX", 5) {}
};

// A choice from the list is no edit: the link stays, and its packet goes to its own port.
TEST_F(ProgrammingOnPort5, ThePacketGoesToThePortOfTheLink) {
  for (int n = 1; n <= 8; ++n) w.Cmb_com.add_item("com " + std::to_string(n));
  w.Cmb_com.user_choose(4);
  for (const int row : {1, 0, 6}) {
    SCOPED_TRACE(row);
    port.writes.clear();
    unit.packets.clear();
    connected();
    EXPECT_EQ(link.link_port(), 5);
    w.Cmb_com.user_choose(row);
    link.cmd_programma_Click();
    clock.run_for(4000);
    ASSERT_EQ(unit.packets.size(), 1U);
    for (const auto& wr : port.writes) EXPECT_EQ(wr.port, 5);
    EXPECT_EQ(w.stato, kConnessa);
    link.Cmd_disconnessione_Click();
    w.Cmb_com.user_choose(4);
  }
}

}  // namespace
}  // namespace vlt::link::testing
