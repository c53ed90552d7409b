// Programming answers that meet another exchange: a connect attempt, a second packet, the device
// going away. Each answer reaches the packet it answers, and what else a read holds reaches the
// wait that asked for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "link_fixture.h"

namespace vlt::link::testing {
namespace {

using sim::Answer;
using sim::Phase;

class AnswersTest : public LinkTest {
 public:
  AnswersTest() { next_pack[20] = 0x42; }
  // Connected, then "Programma" at kPress.
  void program() {
    connected();
    clock.run_until(kPress);
    link.cmd_programma_Click();
  }
  // The packet's answer is in `after_write` ms after its write, at the unit's line pace.
  void answer_packet(std::string reply, std::int64_t after_write) {
    Answer a;
    a.delay_ms = static_cast<int>(after_write - sim::line_ms(57) - sim::line_ms(reply.size()));
    a.reply = std::move(reply);
    unit.script(Phase::program, a);
  }
  void packet_unanswered() {
    Answer a;
    a.silent = true;
    unit.script(Phase::program, a);
  }
  void identifications_held(int codes) {
    Answer a;
    a.silent = true;
    for (int i = 0; i < codes; ++i) unit.script(Phase::ident, a);
  }
  std::vector<std::int64_t> xs_from(std::int64_t from) const {
    std::vector<std::int64_t> at;
    for (const std::int64_t t : times_of("X")) {
      if (t >= from) at.push_back(t);
    }
    return at;
  }
};

struct Fresh : AnswersTest {
  void TestBody() override {}
};

struct ConnectRow {
  const char* what;
  std::function<void(AnswersTest&)> unit;  // how the unit answers the packet
  bool held;                                // the access codes' own replies held back
  std::vector<Notice> notices;
  bool popup;
};

// "Connetti" 200 ms after the packet's write, the unit's answer 1500 ms after it: whichever way
// the unit's replies come, the answer is judged and the new link comes up with its record.
TEST_F(AnswersTest, ConnettiDuringTheAnswerWait) {
  const std::vector<Notice> nak{{kWrite + 1500, "Ricevuto NAK"}, {kVerdict, "Programmazione non avvenuta."}};
  const ConnectRow rows[] = {
      {"a prompt unit: its R at +700, the A at +1500",
       [](AnswersTest& t) {
         t.packet_unanswered();
         t.port.inject(kWrite + 1500, "A");
       },
       false,
       {},
       true},
      {"the replies held behind the A, at line pace",
       [](AnswersTest& t) { t.answer_packet("A", 1500); }, false, {}, true},
      {"the replies held behind the A, in one read",
       [](AnswersTest& t) {
         t.packet_unanswered();
         t.port.inject(kWrite + 1500, "AR");
       },
       true,
       {},
       true},
      {"the replies to both access codes held behind the A, in one read",
       [](AnswersTest& t) {
         t.packet_unanswered();
         t.port.inject(kWrite + 1500, "ARR");
       },
       true,
       {},
       true},
      {"the replies held behind the N, in one read",
       [](AnswersTest& t) {
         t.packet_unanswered();
         t.port.inject(kWrite + 1500, "NR");
       },
       true,
       nak,
       false},
      {"the replies 30 ms after the A",
       [](AnswersTest& t) {
         t.packet_unanswered();
         t.port.inject(kWrite + 1500, "A");
         t.port.inject(kWrite + 1530, "R");
       },
       true,
       {},
       true},
  };
  for (const ConnectRow& r : rows) {
    SCOPED_TRACE(r.what);
    Fresh t;
    r.unit(t);
    t.clock.call_at(kWrite + 200, [&t, held = r.held] {
      if (held) t.identifications_held(2);  // "R" goes with the packet's answer, in the same read
      t.link.cmd_connessione_Click();
    });
    t.program();
    t.clock.run_until(kVerdict + 3000);
    EXPECT_FALSE(t.clock.stalled());
    EXPECT_EQ(t.notices, r.notices);
    if (r.popup) {
      EXPECT_EQ(t.popup_shown_at, std::vector<std::int64_t>{kWrite + 1500});
      EXPECT_EQ(t.popup_hidden_at, std::vector<std::int64_t>{kVerdict});
    } else {
      EXPECT_TRUE(t.popup_shown_at.empty());
    }
    EXPECT_EQ(t.decoded.size(), 2U) << "the new link read its record";
    EXPECT_EQ(t.w.stato, kConnessa);
    EXPECT_TRUE(t.w.Timer_mant.enabled());
    EXPECT_FALSE(t.xs_from(kWrite + 1500).empty()) << "the keep-alive resumed";
  }
}

// Packet 1 is accepted, packet 2 gets no answer: the verdict speaks for packet 2.
TEST_F(AnswersTest, ASilentSecondPacketIsNotReportedAsAccepted) {
  answer_packet("A", 100);
  packet_unanswered();
  clock.call_at(kWrite + 1000, [this] { link.cmd_programma_Click(); });
  program();
  const std::int64_t second_write = kWrite + 1500;
  clock.run_until(second_write + 3000 + 1000);
  EXPECT_EQ(times_of(bytes_of(next_pack)), (std::vector<std::int64_t>{kWrite, second_write}));
  EXPECT_EQ(popup_shown_at, std::vector<std::int64_t>{kWrite + 100});
  EXPECT_EQ(popup_hidden_at, std::vector<std::int64_t>{second_write}) << "hidden when the next packet goes out";
  EXPECT_EQ(notices, (std::vector<Notice>{{second_write + 3000, "Programmazione non avvenuta."}}));
  EXPECT_FALSE(w.Timer_mant.enabled()) << "no answer: the keep-alive stays paused";
}

// Two packets awaited, both answers in one read: each is judged, oldest first, and the link goes
// on with its keep-alive.
TEST_F(AnswersTest, TwoAnswersInOneRead) {
  packet_unanswered();
  packet_unanswered();
  const std::int64_t second_write = kWrite + 700;
  const std::int64_t both = second_write + 500;
  port.inject(both, "AN");
  clock.call_at(kPress + 700, [this] { link.cmd_programma_Click(); });
  program();
  std::string stato_after_verdict;
  clock.call_at(second_write + 3001, [&] { stato_after_verdict = w.stato; });
  clock.run_until(second_write + 3000 + 3000);
  EXPECT_EQ(popup_shown_at, std::vector<std::int64_t>{both});
  EXPECT_EQ(popup_hidden_at, std::vector<std::int64_t>{second_write + 3000});
  EXPECT_EQ(notices, (std::vector<Notice>{{both, "Ricevuto NAK"}, {second_write + 3000, "Programmazione non avvenuta."}}))
      << "the verdict speaks for the second packet, refused";
  ASSERT_FALSE(times_of("X").empty());
  EXPECT_EQ(xs_from(kWrite).front(), both + 1000);
  EXPECT_EQ(stato_after_verdict, kConnessa);
  EXPECT_EQ(w.stato, kConnessa);
  EXPECT_TRUE(w.Timer_mant.enabled());
}

// "Disconnetti" in the answer wait: the answer is judged, and nothing brings the link back.
TEST_F(AnswersTest, AfterDisconnettiTheLinkStaysEnded) {
  for (const char* reply : {"A", "N"}) {
    SCOPED_TRACE(reply);
    Fresh t;
    t.answer_packet(reply, 1500);
    t.clock.call_at(kWrite + 200, [&t] { t.link.Cmd_disconnessione_Click(); });
    std::vector<std::string> states;
    for (const std::int64_t at : {kWrite + 1501, kVerdict + 1, kVerdict + 1500}) {
      t.clock.call_at(at, [&t, &states] { states.push_back(t.w.stato); });
    }
    t.program();
    t.clock.run_until(kVerdict + 5000);
    EXPECT_EQ(states, std::vector<std::string>(3, kDisconnessa));
    EXPECT_TRUE(t.xs_from(kPress).empty());
    EXPECT_FALSE(t.w.Timer_mant.enabled());
    if (std::string(reply) == "A") {
      EXPECT_EQ(t.popup_shown_at, std::vector<std::int64_t>{kWrite + 1500});
      EXPECT_EQ(t.popup_hidden_at, std::vector<std::int64_t>{kVerdict});
      EXPECT_TRUE(t.notices.empty());
    } else {
      EXPECT_EQ(t.notices, (std::vector<Notice>{{kWrite + 1500, "Ricevuto NAK"}, {kVerdict, "Programmazione non avvenuta."}}));
    }
  }
}

// While a connect attempt is on the stack no "X" goes out, whatever answer comes: its reply
// would be taken for the identification.
TEST_F(AnswersTest, NoKeepAliveWhileAConnectAttemptIsOnTheStack) {
  struct Row {
    const char* what;
    std::function<void(AnswersTest&)> unit;
    std::int64_t connetti;  // after the write
  };
  const Row rows[] = {
      {"answered, then Connetti", [](AnswersTest& t) { t.answer_packet("A", 100); }, 300},
      {"Connetti, then answered",
       [](AnswersTest& t) {
         t.packet_unanswered();
         t.port.inject(kWrite + 1500, "A");
       },
       200},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Fresh t;
    r.unit(t);
    t.clock.call_at(kWrite + r.connetti, [&t] {
      t.unit.answers[static_cast<std::size_t>(Phase::ident)].silent = true;  // never identifies
      t.link.cmd_connessione_Click();
    });
    // The attempt waits for ever; "Disconnetti" ends it.
    t.clock.call_at(kVerdict + 2900, [&t] { t.link.Cmd_disconnessione_Click(); });
    t.program();
    t.clock.run_until(kVerdict + 3000);
    EXPECT_FALSE(t.clock.stalled());
    EXPECT_EQ(t.popup_shown_at.size(), 1U);
    EXPECT_TRUE(t.xs_from(kWrite + r.connetti).empty());
    EXPECT_GE(t.times_of("kimbal47").size(), 10U) << "the attempt was on until then";
  }
}

// The answer comes in the very turn in which the device goes away: it is still judged.
TEST_F(AnswersTest, AnAnswerInTheSameTurnAsTheDeviceGoesIsJudged) {
  const std::string lost = "Porta com 1 (/dev/ttyS0) scollegata.";
  struct Row {
    const char* reply;
    std::vector<Notice> notices;
    bool popup;
  };
  const Row rows[] = {
      {"A", {{kWrite + 1000, lost}}, true},
      {"N",
       {{kWrite + 1000, "Ricevuto NAK"}, {kWrite + 1000, lost}, {kVerdict, "Programmazione non avvenuta."}},
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.reply);
    Fresh t;
    t.packet_unanswered();
    t.port.inject_then_unplug(kWrite + 1000, r.reply);
    t.program();
    t.clock.run_until(kVerdict + 1000);
    EXPECT_EQ(t.notices, r.notices);
    EXPECT_EQ(t.popup_shown_at, r.popup ? std::vector<std::int64_t>{kWrite + 1000} : std::vector<std::int64_t>{});
  }
}

// The port holds an answer whose arrival is not yet announced when the program closes it (an
// edit of the port field, a new attempt, the next packet's reopening): it is taken first.
TEST_F(AnswersTest, ClosingThePortTakesWhatItHoldsFirst) {
  struct Row {
    const char* what;
    void (*close)(AnswersTest&);  // at kWrite + 1000, just after the answer is in the port
    std::int64_t press;           // of a second "Programma", 0 for none
  };
  const Row rows[] = {
      {"an edit of the port field", [](AnswersTest& t) { t.w.Cmb_com.user_type("com 2"); }, 0},
      {"Connetti", [](AnswersTest& t) { t.link.cmd_connessione_Click(); }, 0},
      {"the next packet", [](AnswersTest&) {}, kWrite + 500},
  };
  for (const Row& r : rows) {
    for (const std::string reply : {"A", "N"}) {
      SCOPED_TRACE(std::string(r.what) + ", " + reply);
      Fresh t;
      t.packet_unanswered();
      t.packet_unanswered();
      t.port.inject_unannounced(kWrite + 1000, reply);
      t.clock.call_at(kWrite + 1000, [&t, close = r.close] { close(t); });
      if (r.press != 0) t.clock.call_at(r.press, [&t] { t.link.cmd_programma_Click(); });
      t.program();
      t.clock.run_until(kWrite + 1000 + 10);
      if (reply == "A") {
        EXPECT_EQ(t.popup_shown_at, std::vector<std::int64_t>{kWrite + 1000});
      } else {
        EXPECT_EQ(t.notices, (std::vector<Notice>{{kWrite + 1000, "Ricevuto NAK"}}));
      }
    }
  }
}

// The popup of an earlier packet's late "A" is no acceptance of the last one: the verdict, given
// for the packet written last, says it was not done.
TEST_F(AnswersTest, AnEarlierPacketsAcceptanceIsNoVerdictForTheLast) {
  packet_unanswered();
  packet_unanswered();
  const std::int64_t second_write = kWrite + 700;
  port.inject(second_write + 200, "A");
  clock.call_at(kPress + 700, [this] { link.cmd_programma_Click(); });
  program();
  clock.run_until(second_write + 3000 + 100);
  EXPECT_EQ(popup_shown_at, std::vector<std::int64_t>{second_write + 200});
  EXPECT_EQ(popup_hidden_at, std::vector<std::int64_t>{second_write + 3000});
  EXPECT_EQ(notices, (std::vector<Notice>{{second_write + 3000, "Programmazione non avvenuta."}}));
  EXPECT_FALSE(w.Timer_mant.enabled()) << "the last packet got no answer";
}

}  // namespace
}  // namespace vlt::link::testing
