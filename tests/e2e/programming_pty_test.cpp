// Programming through the real program and the simulated unit in real time: an answer that comes
// after the link was left is still judged and shown.

#include <string>

#include "program_fixture.h"

namespace vlt::e2e {
namespace {

struct Leaving {
  const char* name;
  const char* button;  // pressed 200 ms after the packet's write
};
void PrintTo(const Leaving& l, std::ostream* os) { *os << l.name; }

class ProgrammingAnswer : public RunningProgram, public ::testing::WithParamInterface<Leaving> {};

TEST_P(ProgrammingAnswer, ComesAfterTheLinkWasLeftAndIsShown) {
  FakeUnit unit;
  // The packet is in ~60 ms after its write; the "A" follows ~1.5 s after the write.
  unit.start(record_option(programmable_record()) + QStringList{QStringLiteral("--delay"), QStringLiteral("program=1440")});
  ASSERT_FALSE(HasFatalFailure());
  launch(unit.path());
  click_splash_ok();

  Script s;
  watch(s);
  QElapsedTimer since_program;
  qint64 left_ms = -1, popup_seen_ms = -1, popup_hidden_ms = -1;
  s.act("Connetti", [&] { click("cmd_connessione"); })
      .step("\"attiva\"", [&] { return stato_label() == "attiva"; })
      .act("Programma", [&] {
        since_program.start();
        click("cmd_programma");
      })
      .step("200 ms after the write", [&] { return since_program.elapsed() >= 700; },
            [&] {
              left_ms = since_program.elapsed();
              click(GetParam().button);
            })
      .step("the popup", [&] { return popup_up(); }, [&] { popup_seen_ms = since_program.elapsed(); })
      .step("the verdict", [&] { return !popup_up(); }, [&] { popup_hidden_ms = since_program.elapsed(); });
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());
  expect_ended_cleanly();

  // Times from the click on "Programma": the write at ~500 ms, the answer at ~2000 ms, the
  // verdict at ~3500 ms; every margin is several hundred ms.
  EXPECT_LT(left_ms, 1500) << "left before the answer came";
  EXPECT_GT(popup_seen_ms, 1600);
  EXPECT_LT(popup_seen_ms, 2800);
  EXPECT_GT(popup_hidden_ms, 3100);
  EXPECT_LT(popup_hidden_ms, 4300);
  for (const std::string& n : seen_notices) {
    EXPECT_NE(n, "Programmazione non avvenuta.");
    EXPECT_EQ(n.rfind("Ricevuto", 0), std::string::npos) << n;
  }
}

// With "Connetti" the unit's replies to the access codes come right behind its answer, often in
// the same read.
INSTANTIATE_TEST_SUITE_P(Leaving, ProgrammingAnswer,
                         ::testing::Values(Leaving{"Disconnetti", "Cmd_disconnessione"},
                                           Leaving{"Connetti", "cmd_connessione"}),
                         [](const ::testing::TestParamInfo<Leaving>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vlt::e2e
