// The keep-alive and the packet send never wait on the port: their ticks return at once, so that
// "Uscita" (or a prompt, or a dialog) never finds one of them under it, and a silent unit's
// exchange simply stays open. (The connect attempt's waits, which end at once with the program,
// are rows of the ways of leaving the link.)

#include <gtest/gtest.h>

#include <ostream>

#include "link_fixture.h"

namespace vlt::link::testing {
namespace {

using sim::Answer;
using sim::Phase;

struct WaitCase {
  const char* wait;
  Phase silent;                 // the unit says nothing here, so the wait goes on
  Timer MainControls::*ticker;  // the timer whose tick runs the wait
  void (*enter)(LinkTest&);     // from the start to the wait
  std::int64_t tick_at;
  const char* stato;  // with the exchange still open
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.wait; }

void keepalive(LinkTest& t) { t.connected(); }  // the first "X" a second after the record
void programming(LinkTest& t) {
  t.connected();
  t.clock.run_until(1000);
  t.link.cmd_programma_Click();  // the packet 500 ms later, then its answer awaited
}

const WaitCase kWaits[] = {
    {"keepalive", Phase::keepalive, &MainControls::Timer_mant, keepalive, 1619, kConnessa},
    {"programming_answer", Phase::program, &MainControls::Tmr_prog, programming, 1500, kProgramma},
};

class TickWithASilentUnit : public LinkTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TickWithASilentUnit, ReturnsAtOnce) {
  const WaitCase& c = GetParam();
  Answer silent;
  silent.silent = true;
  unit.script(c.silent, silent);
  Timer& ticker = w.*c.ticker;
  std::int64_t called_at = -1, returned_at = -1;
  auto tick = ticker.on_tick;
  ticker.on_tick = [&] {
    if (called_at < 0) called_at = clock.now_ms();
    tick();
    if (returned_at < 0) returned_at = clock.now_ms();
  };
  c.enter(*this);
  clock.run_until(c.tick_at + 300);
  EXPECT_EQ(called_at, c.tick_at);
  EXPECT_EQ(returned_at, c.tick_at);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(w.stato, c.stato);

  clock.end_program();
  EXPECT_FALSE(clock.pump()) << "nothing more once the program ends";
  EXPECT_EQ(w.stato, c.stato);
}

INSTANTIATE_TEST_SUITE_P(Waits, TickWithASilentUnit, ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<WaitCase>& row) { return std::string(row.param.wait); });

}  // namespace
}  // namespace vlt::link::testing
