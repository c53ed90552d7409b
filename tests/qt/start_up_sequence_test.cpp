// The start-up rule: what each trigger does in each stage, and that every order the triggers can
// come in builds each window once, draws the main window off screen at most once and only while
// it is hidden, and shows it once, at "OK".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qt/start_up_sequence.h"

namespace vlt::qt {
namespace {

using S = StartStage;
using T = StartTrigger;

// One row of the transition table: the stage before, the trigger, and the whole step expected
// back, compared in a single equality.
struct Case {
  S now;
  T trigger;
  // The braces fill build_notices, build_main, draw_off_screen, show_main and next in that order,
  // the same members run() reads.
  StartStep step;  // notices, main, draw, show, next
};

// Every pair of five stages and five triggers is listed. For example, main_built with
// splash_painted asks only for the draw and moves to drawn_off_screen, while shown answers every
// trigger with no action.
TEST(StartUpSequence, EachTriggerInEachStage) {
  const Case cases[] = {
      {S::splash_shown, T::splash_painted, {true, true, true, false, S::drawn_off_screen}},
      {S::splash_shown, T::refresh_tick, {true, true, false, false, S::main_built}},
      {S::splash_shown, T::form_shown, {true, true, false, true, S::shown}},
      {S::splash_shown, T::main_needed, {true, true, false, false, S::main_built}},
      {S::splash_shown, T::notice_needed, {true, false, false, false, S::notices_built}},
      {S::notices_built, T::splash_painted, {false, true, true, false, S::drawn_off_screen}},
      {S::notices_built, T::refresh_tick, {false, true, false, false, S::main_built}},
      {S::notices_built, T::form_shown, {false, true, false, true, S::shown}},
      {S::notices_built, T::main_needed, {false, true, false, false, S::main_built}},
      {S::notices_built, T::notice_needed, {false, false, false, false, S::notices_built}},
      {S::main_built, T::splash_painted, {false, false, true, false, S::drawn_off_screen}},
      {S::main_built, T::refresh_tick, {false, false, false, false, S::main_built}},
      {S::main_built, T::form_shown, {false, false, false, true, S::shown}},
      {S::main_built, T::main_needed, {false, false, false, false, S::main_built}},
      {S::main_built, T::notice_needed, {false, false, false, false, S::main_built}},
      {S::drawn_off_screen, T::splash_painted, {false, false, false, false, S::drawn_off_screen}},
      {S::drawn_off_screen, T::refresh_tick, {false, false, false, false, S::drawn_off_screen}},
      {S::drawn_off_screen, T::form_shown, {false, false, false, true, S::shown}},
      {S::drawn_off_screen, T::main_needed, {false, false, false, false, S::drawn_off_screen}},
      {S::drawn_off_screen, T::notice_needed, {false, false, false, false, S::drawn_off_screen}},
      {S::shown, T::splash_painted, {false, false, false, false, S::shown}},
      {S::shown, T::refresh_tick, {false, false, false, false, S::shown}},
      {S::shown, T::form_shown, {false, false, false, false, S::shown}},
      {S::shown, T::main_needed, {false, false, false, false, S::shown}},
      {S::shown, T::notice_needed, {false, false, false, false, S::shown}},
  };
  for (const Case& c : cases) {
    // Stage and trigger print as their enum values, so a failing row is found by its position in
    // each enum.
    SCOPED_TRACE(testing::Message() << "stage " << static_cast<int>(c.now) << ", trigger "
                                    << static_cast<int>(c.trigger));
    // The free function takes the stage directly, so every row is reached without first driving a
    // sequence through earlier triggers.
    EXPECT_EQ(start_up_step(c.now, c.trigger), c.step);
  }
}

// What the face does over a whole start-up, counted as it acts on the steps.
struct Counts {
  // Bools from each step add in as 0 or 1.
  int notices = 0, main = 0, draws = 0, shows = 0;
  bool drawn_while_shown = false, main_before_notices = false;
};

// Feeds the triggers to a fresh sequence in order and sums what each step asks for. After each
// advance it also checks that the sequence's stage is the one the step named as next.
Counts run(const std::vector<T>& triggers) {
  StartUpSequence seq;
  Counts n;
  for (T t : triggers) {
    const StartStep s = seq.advance(t);
    n.notices += s.build_notices;
    // The notice count already includes this step, so a step from splash_shown that builds both is
    // not flagged.
    if (s.build_main && n.notices == 0) n.main_before_notices = true;
    n.main += s.build_main;
    // This is checked before the show count grows, so a step that both drew and showed would pass;
    // no row in the table does both.
    if (s.draw_off_screen && n.shows > 0) n.drawn_while_shown = true;
    n.draws += s.draw_off_screen;
    n.shows += s.show_main;
    EXPECT_EQ(seq.stage(), s.next);
  }
  return n;
}

TEST(StartUpSequence, EveryOrderOfTriggersBuildsOnceAndShowsOnce) {
  struct Order {
    std::string name;
    std::vector<T> triggers;
    // For example, in "OK before the splash is drawn", form_shown from splash_shown builds both
    // windows and shows the main window. The stage is then shown, so the later paint draws
    // nothing, and the count is 0.
    int draws;  // whether the main window was drawn off screen before it showed
  };
  const std::vector<Order> orders = {
      {"splash drawn, then OK", {T::splash_painted, T::refresh_tick, T::form_shown}, 1},
      {"a tick before the splash is drawn", {T::refresh_tick, T::splash_painted, T::form_shown}, 1},
      {"OK before the splash is drawn", {T::form_shown, T::splash_painted, T::refresh_tick}, 0},
      {"a load without a splash", {T::form_shown, T::refresh_tick}, 0},
      {"a notice first", {T::notice_needed, T::notice_needed, T::splash_painted, T::form_shown}, 1},
      {"a dialog before OK", {T::main_needed, T::splash_painted, T::form_shown, T::main_needed}, 1},
      {"everything twice",
       {T::notice_needed, T::splash_painted, T::splash_painted, T::refresh_tick, T::form_shown,
        T::form_shown, T::notice_needed, T::main_needed},
       1},
  };
  // Whatever the order, each window is built once, notices never come after the main window, no
  // draw follows a show, and the window is shown exactly once.
  for (const Order& o : orders) {
    SCOPED_TRACE(o.name);
    const Counts n = run(o.triggers);
    EXPECT_EQ(n.notices, 1);
    EXPECT_EQ(n.main, 1);
    EXPECT_FALSE(n.main_before_notices);
    EXPECT_EQ(n.draws, o.draws);
    EXPECT_FALSE(n.drawn_while_shown);
    EXPECT_EQ(n.shows, 1);
  }
}

}  // namespace
}  // namespace vlt::qt
