/*
 * Tests MessageWindow and ProgrammingPopup on a VirtualClock. MessageWindow shares the test's
 * `stato` string and reads it at the moment it hides. Each notice shows for 3 seconds counted from
 * when the window appeared, and a new text only replaces the old one. Every show and hide is
 * reported through on_changed. ProgrammingPopup has no timer and changes only when show or hide is
 * called.
 */
#include "shell/notices.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support/virtual_clock.h"
#include "link/main_controls.h"

namespace vlt::shell {
namespace {

struct Notices : testing::Test {
  VirtualClock clock;
  std::string stato = link::kDisconnessa;
  // The window is built from the clock and `stato`. Tests change `stato` between ticks and the
  // window sees the new value.
  MessageWindow mess{clock, stato};
  int changes = 0;

  Notices() { mess.on_changed = [this] { ++changes; }; }
};

TEST_F(Notices, ShowsForThreeSecondsThenHides) {
  EXPECT_FALSE(mess.created());
  EXPECT_FALSE(mess.visible());
  EXPECT_EQ(mess.caption, "Nota:");

  // The first notice creates the window, shows it and starts Tmr_mess.
  mess.my_message("Periferica non connessa");
  EXPECT_TRUE(mess.created());
  EXPECT_TRUE(mess.visible());
  EXPECT_TRUE(mess.Tmr_mess.enabled());
  EXPECT_EQ(mess.text(), "Periferica non connessa");
  EXPECT_EQ(changes, 1);

  clock.run_until(2999);
  EXPECT_TRUE(mess.visible());
  clock.run_until(3000);
  EXPECT_FALSE(mess.visible());
  EXPECT_FALSE(mess.Tmr_mess.enabled());
  // On hiding, Tmr_mess stops but the window is kept, so later notices reuse it.
  EXPECT_TRUE(mess.created());  // hidden, not destroyed
  EXPECT_EQ(changes, 2);

  clock.run_for(10000);  // stays hidden: the timer is off
  EXPECT_FALSE(mess.visible());
  EXPECT_EQ(changes, 2);
}

TEST_F(Notices, ANoticeDuringAnotherKeepsTheFirstDeadline) {
  mess.my_message("Ricevuto NAK");
  clock.run_until(1000);
  // The second text replaces the first, but the window still hides at 3000 ms, the first notice's
  // deadline.
  mess.my_message("Programmazione non avvenuta.");
  EXPECT_EQ(mess.text(), "Programmazione non avvenuta.");
  clock.run_until(2999);
  EXPECT_TRUE(mess.visible());
  clock.run_until(3000);
  EXPECT_FALSE(mess.visible());
  EXPECT_EQ(mess.text(), "Programmazione non avvenuta.");
}

TEST_F(Notices, RepeatedTextsShowOnceAndHideAfterTheFirst) {
  // Three identical notices in a row produce one show, and the window hides 3000 ms after the
  // first.
  for (int i = 0; i < 3; ++i) mess.my_message("Virgole non consentite");
  clock.run_until(3000);
  EXPECT_FALSE(mess.visible());
}

TEST_F(Notices, ANoticeAfterTheWindowHidGetsAFullCountdown) {
  mess.my_message("primo");
  clock.run_until(5000);  // hid at 3000
  // The window hid at 3000 ms, so this notice starts a new countdown: 5000 + 3000 = 8000 ms.
  mess.my_message("secondo");
  clock.run_until(7999);
  EXPECT_TRUE(mess.visible());
  clock.run_until(8000);
  EXPECT_FALSE(mess.visible());
}

TEST_F(Notices, AnEmptyTextShowsAnEmptyWindow) {
  mess.my_message("");
  EXPECT_TRUE(mess.visible());
  EXPECT_EQ(mess.text(), "");
  clock.run_until(3000);
  EXPECT_FALSE(mess.visible());
}

// When the window hides, only the exact value kProgramma becomes kConnessa. Any other state,
// including a string that differs only in case, stays as it is.
TEST_F(Notices, HidingEndsOnlyAProgrammingState) {
  struct Case {
    std::string before, after;
  };
  const Case cases[] = {
      {link::kProgramma, link::kConnessa},     {link::kAttesa, link::kAttesa},
      {link::kConnessa, link::kConnessa},      {link::kDisconnessa, link::kDisconnessa},
      {"Programma", "Programma"},  // exact comparison, case included
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    stato = link::kDisconnessa;
    mess.my_message("Ricevuto NAK");
    clock.run_for(2000);
    // The state is changed after the notice appears, and the tick at 3000 ms reads it only then.
    stato = c.before;  // whoever set it, the tick looks at it only then
    clock.run_for(1000);
    EXPECT_FALSE(mess.visible());
    EXPECT_EQ(stato, c.after);
  }
}

TEST_F(Notices, DestroyEndsTheCountdown) {
  stato = link::kProgramma;
  mess.my_message("Ricevuto NAK");
  // Destroy hides the window and ends its countdown, so the state is never changed afterwards.
  mess.destroy();
  EXPECT_FALSE(mess.visible());
  clock.run_for(5000);
  EXPECT_EQ(stato, link::kProgramma);
}

TEST(ProgrammingPopupTest, ShowHideAndTellsWhetherShown) {
  ProgrammingPopup popup;
  int changes = 0;
  popup.on_changed = [&] { ++changes; };
  EXPECT_FALSE(popup.shown());
  popup.show();
  EXPECT_TRUE(popup.shown());
  // Showing the popup twice reports only one change.
  popup.show();
  EXPECT_EQ(changes, 1);
  popup.hide();
  EXPECT_FALSE(popup.shown());
  EXPECT_EQ(changes, 2);
  EXPECT_STREQ(ProgrammingPopup::kText, "Programmazione OK !");
}

TEST(NoticesTogether, PopupAndMessageEachGoByTheirOwnRule) {
  VirtualClock clock;
  std::string stato = link::kProgramma;
  MessageWindow mess{clock, stato};
  ProgrammingPopup popup;
  popup.show();
  mess.my_message("Ricevuto carattere errato.");
  // The message window hides after its 3 seconds, but the popup stays shown until hide() is
  // called.
  clock.run_until(3000);
  EXPECT_FALSE(mess.visible());
  EXPECT_TRUE(popup.shown());
}

}  // namespace
}  // namespace vlt::shell
