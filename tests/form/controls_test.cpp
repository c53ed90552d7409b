/*
 * Checks which ComboBox operations fire its on_click, on_change and on_got_focus handlers, and the
 * row index and text each leaves behind; also that setting one OptionButton of a pair clears the
 * other.
 */
#include "form/controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vlt {
namespace {

// A list with recording handlers, as the network-code selectors install them.
struct RecordingList : ::testing::Test {
  // The constructor's text is what the list shows at first, since setting the same text later
  // fires no change.
  ComboBox list{"Non trovato"};
  std::vector<std::string> events;
  void SetUp() override {
    list.add_item("uno");
    list.add_item("due");
    list.on_click = [this] { events.push_back("click"); };
    list.on_change = [this] { events.push_back("change"); };
    list.on_got_focus = [this] { events.push_back("focus"); };
  }
};

// Only select, set_text and user actions fire handlers; after clear no row is chosen (-1) and the
// text is empty.
TEST_F(RecordingList, AddingEmptyingAndEnablingRunNothing) {
  list.add_item("tre");
  list.set_enabled(false);
  list.clear();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(list.list_count(), 0);
  EXPECT_EQ(list.list_index(), -1);
  EXPECT_EQ(list.text(), "");
}

TEST_F(RecordingList, SelectingFromCodeRunsClickAndShowsTheItem) {
  list.select(1);
  EXPECT_EQ(events, std::vector<std::string>{"click"});
  EXPECT_EQ(list.list_index(), 1);
  EXPECT_EQ(list.text(), "due");
}

// Rows 0 and 1 exist, so 2 is past the end and -2 is negative; both are ignored and no row stays
// chosen.
TEST_F(RecordingList, SelectingARowTheListDoesNotHoldChangesNothing) {
  list.select(2);
  list.select(-2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(list.list_index(), -1);
}

// Setting text different from the shown text fires change once and drops the chosen row back to
// -1.
TEST_F(RecordingList, SettingTextRunsChangeOnlyWhenItDiffers) {
  list.set_text("Non trovato");
  EXPECT_TRUE(events.empty());
  list.select(0);
  list.set_text("non associato");
  EXPECT_EQ(events, (std::vector<std::string>{"click", "change"}));
  EXPECT_EQ(list.list_index(), -1);
}

// Typed text fires change and never picks a row, even when it matches item 1; focus fires only
// through user_focus.
TEST_F(RecordingList, TypedTextLeavesNoRowEvenWhenItEqualsAnItem) {
  list.select(0);
  list.user_type("due");
  EXPECT_EQ(list.list_index(), -1);
  EXPECT_EQ(list.text(), "due");
  list.user_focus();
  EXPECT_EQ(events, (std::vector<std::string>{"click", "change", "focus"}));
}

TEST(OptionPair, SettingOneClearsTheOther) {
  OptionButton on, off;
  EXPECT_FALSE(on.value || off.value);  // neither at start
  set_option(on, off);
  EXPECT_TRUE(on.value);
  set_option(off, on);
  EXPECT_FALSE(on.value);
  EXPECT_TRUE(off.value);
}

}  // namespace
}  // namespace vlt
