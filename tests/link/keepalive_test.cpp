// The keep-alive: one "X" a second, an "A" within 1000 ms or the link is lost, silently.

#include <gtest/gtest.h>

#include <ostream>

#include "link_fixture.h"

namespace vlt::link::testing {
namespace {

using sim::Answer;
using sim::Phase;

constexpr std::int64_t kFirstX = 1619;  // a second after the record is in

TEST_F(LinkTest, AnsweredKeepAliveHoldsTheLinkForAnHourAtOneXASecond) {
  connected();
  clock.run_for(3600LL * 1000);
  EXPECT_EQ(w.stato, kConnessa);
  const auto xs = times_of("X");
  ASSERT_EQ(xs.size(), 3600U);
  for (std::size_t i = 0; i < xs.size(); ++i) ASSERT_EQ(xs[i], kFirstX + 1000 * static_cast<std::int64_t>(i));
  EXPECT_TRUE(notices.empty());
}

struct ReplyCase {
  const char* what;
  std::string reply;
  bool silent;
  std::int64_t arrives_after_x;  // when the reply's last byte is in
  bool kept;
};
void PrintTo(const ReplyCase& c, std::ostream* os) { *os << c.what; }

class KeepAliveReply : public LinkTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(KeepAliveReply, DecidesTheLinkOneSecondAfterTheX) {
  const ReplyCase c = GetParam();
  connected();
  port.burst = true;  // a reply of several bytes comes in one read
  Answer a;
  a.silent = c.silent;
  a.reply = c.reply;
  a.delay_ms = static_cast<int>(c.arrives_after_x - sim::line_ms(1) - sim::line_ms(c.reply.size()));
  unit.script(Phase::keepalive, a);

  // The tick's own wait turns the clock, so the state is looked at from inside it.
  std::string at_999;
  clock.call_at(kFirstX + 999, [&] { at_999 = w.stato; });
  clock.run_until(kFirstX + 1000);
  EXPECT_EQ(at_999, kConnessa);
  if (c.kept) {
    EXPECT_EQ(w.stato, kConnessa);
    EXPECT_EQ(times_of("X"), (std::vector<std::int64_t>{kFirstX, kFirstX + 1000})) << "one a second";
    clock.run_for(5000);
    EXPECT_EQ(w.stato, kConnessa);
  } else {
    EXPECT_EQ(w.stato, kDisconnessa) << "lost exactly 1000 ms after the X";
    EXPECT_FALSE(w.Timer_mant.enabled());
    EXPECT_FALSE(w.Timeout_mant.enabled());
    EXPECT_TRUE(port.is_open());
    EXPECT_EQ(w.Cmb_protocollo.list_count(), 6) << "the time-out touches nothing else";
    clock.run_for(5000);
    EXPECT_LE(times_of("X").size(), 2U) << "no keep-alive after the time-out";
  }
  EXPECT_TRUE(notices.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, KeepAliveReply,
    ::testing::Values(ReplyCase{"A_at_999", "A", false, 999, true},
                      ReplyCase{"A_at_1001", "A", false, 1001, false},
                      ReplyCase{"silence", "A", true, 10, false},
                      ReplyCase{"lower_case", "a", false, 10, false},
                      ReplyCase{"N", "N", false, 10, false},
                      ReplyCase{"two_A_together", "AA", false, 10, false}),
    [](const ::testing::TestParamInfo<ReplyCase>& p) { return std::string(p.param.what); });

// The time-out is left running by Disconnetti: it still falls due, and even takes a new link down.
TEST_F(LinkTest, DisconnettiBetweenXAndAKeepsThePendingTimeOut) {
  connected();
  Answer silent;
  silent.silent = true;
  unit.script(Phase::keepalive, silent);
  clock.call_at(kFirstX + 200, [this] { link.Cmd_disconnessione_Click(); });
  clock.run_until(kFirstX + 250);
  EXPECT_EQ(w.stato, kDisconnessa);
  EXPECT_FALSE(w.Timer_mant.enabled());
  EXPECT_TRUE(w.Timeout_mant.enabled());

  connect();  // up again by 1619 + 250 + 619
  ASSERT_EQ(w.stato, kConnessa);
  clock.run_until(kFirstX + 999);
  EXPECT_EQ(w.stato, kConnessa);
  clock.run_until(kFirstX + 1000);
  EXPECT_EQ(w.stato, kDisconnessa);
  EXPECT_FALSE(w.Timer_mant.enabled());
}

// A tick due while the previous one still waits is skipped, so waits never pile up.
TEST_F(LinkTest, KeepAliveWaitsDoNotNest) {
  connected();
  Answer silent;
  silent.silent = true;
  unit.answers[static_cast<std::size_t>(Phase::keepalive)] = silent;
  int depth = 0, deepest = 0;
  auto tick = w.Timer_mant.on_tick;
  w.Timer_mant.on_tick = [&] {
    deepest = std::max(deepest, ++depth);
    tick();
    --depth;
  };
  clock.run_for(10000);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(times_of("X"), std::vector<std::int64_t>{kFirstX});
  EXPECT_EQ(w.stato, kDisconnessa);
}

}  // namespace
}  // namespace vlt::link::testing
