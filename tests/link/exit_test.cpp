// "Uscita" during a wait on the port: the wait returns at once and nothing more is done, one row
// per wait. (The connect attempt's waits are rows of the ways of leaving the link.)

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
  std::int64_t exit_at;
  const char* stato;  // as the program ends
};
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.wait; }

void keepalive(LinkTest& t) { t.connected(); }  // the first "X" a second after the record
void programming(LinkTest& t) {
  t.connected();
  t.clock.run_until(1000);
  t.link.cmd_programma_Click();  // the packet 500 ms later, then its answer awaited
}

const WaitCase kWaits[] = {
    {"keepalive", Phase::keepalive, &MainControls::Timer_mant, keepalive, 1619 + 300, kConnessa},
    {"programming_answer", Phase::program, &MainControls::Tmr_prog, programming, 1500 + 700, kProgramma},
};

class ExitDuringAWait : public LinkTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ExitDuringAWait, ReturnsAtOnce) {
  const WaitCase& c = GetParam();
  Answer silent;
  silent.silent = true;
  unit.script(c.silent, silent);
  Timer& ticker = w.*c.ticker;
  std::int64_t returned_at = -1;
  auto tick = ticker.on_tick;
  ticker.on_tick = [&] {
    tick();
    returned_at = clock.now_ms();
  };
  clock.call_at(c.exit_at, [this] { clock.end_program(); });
  c.enter(*this);
  clock.run_until(c.exit_at + 5000);
  EXPECT_EQ(returned_at, c.exit_at);
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(w.stato, c.stato) << "nothing more is done once the program ends";
}

INSTANTIATE_TEST_SUITE_P(Waits, ExitDuringAWait, ::testing::ValuesIn(kWaits),
                         [](const ::testing::TestParamInfo<WaitCase>& row) { return std::string(row.param.wait); });

}  // namespace
}  // namespace vlt::link::testing
