// Access codes far longer than the eight characters a unit takes, sent to a line that takes
// nothing more: the program says so at start-up, goes on sending the code it was given, and what
// it holds for the line stays bounded, however long the attempt lasts.

#include <algorithm>

#include "program_fixture.h"

namespace vlt::e2e {
namespace {


class LongCodes : public RunningProgram, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LongCodes, AreNamedAtStartUpAndSentWholeWithABoundedQueue) {
  const std::size_t length = GetParam();
  Pty line;  // its unit end reads only when told to
  ASSERT_TRUE(line.ok());
  // A code whose every byte tells its place, so that a piece missing shows.
  std::string code(length, ' ');
  for (std::size_t i = 0; i < length; ++i) code[i] = static_cast<char>('a' + i % 26);
  launch(line.path(), "[access]\ncurrent=" + code + "\n");
  click_splash_ok();
  const std::string named = "Il codice di accesso \"current\" in " + (folder / "settings.ini").string() + " ha " +
                            std::to_string(length) + " caratteri invece di 8.";

  const std::size_t bound = std::max(vlt::qt::QtSerialPort::kWriteQueued, length);
  std::size_t most_queued = 0;
  bool unit_reads = false;
  std::string heard;
  Script s;
  watch(s);
  s.on_poll = [&, shown = s.on_poll] {
    shown();
    most_queued = std::max(most_queued, app->port().queued());
    if (unit_reads) heard += line.take();
  };
  s.act("Connetti", [&] { click("cmd_connessione"); })
      .step("the port open", [&] { return stato() == "attesa" && app->port().is_open(); },
            [&] {
              EXPECT_GT(line.fill('Z'), 0U);
              heard = line.take();  // what came before the line filled
            })
      .step("the line holds a code back", [&] { return app->port().queued() > 0; }, {}, 10000)
      .pause(3000)  // six more access codes
      .act("the unit starts reading", [&] {
        EXPECT_LE(most_queued, bound);
        unit_reads = true;
      })
      .step("two codes heard after the filling",
            [&] { return heard.size() - std::min(heard.size(), heard.find_last_of('Z') + 1) >= 2 * length; }, {},
            20000);
  exit_by_uscita(s);
  EXPECT_TRUE(s.run());
  line.let_go();
  expect_ended_cleanly();
  EXPECT_LE(most_queued, bound);
  EXPECT_NE(std::find(seen_notices.begin(), seen_notices.end(), named), seen_notices.end());

  // Every code the line took went whole: code after code, none cut.
  const std::size_t after_fill = heard.find_last_of('Z') + 1;
  ASSERT_NE(after_fill, 0U);
  const std::string codes = heard.substr(after_fill);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    ASSERT_EQ(codes[i], code[i % length]) << "at byte " << i << " after the filling";
  }
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongCodes, ::testing::Values(std::size_t{3000}, std::size_t{10000}),
                         [](const ::testing::TestParamInfo<std::size_t>& row) {
                           return std::to_string(row.param) + "_characters";
                         });

}  // namespace
}  // namespace vlt::e2e
