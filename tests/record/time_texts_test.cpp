// The time texts the decoder shows read back, through the encoder's own number reading and its
// division by 0.131, to the units they were made from.

#include "record/time_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "form/numbers.h"
#include "record/codec.h"

namespace vlt::record {
namespace {

double units_read(const std::string& text) { return round_half_even(number_of(text) / kUnitaUscita); }

TEST(TimeTexts, EveryOutputTimeReadsBackToItsUnits) {
  for (int w = 1; w <= 65535; ++w) {
    const std::string t = output_time_text(static_cast<std::uint16_t>(w));
    ASSERT_EQ(units_read(t), w) << t;
    // Whole seconds, or tenths written as the window writes numbers below 1 (".3", "65.5").
    const std::size_t point = t.find('.');
    ASSERT_NE(t.front(), ' ') << w;
    if (point != std::string::npos) {
      ASSERT_EQ(point + 2, t.size()) << t;
      ASSERT_NE(t.back(), '0') << t;
      ASSERT_NE(t.substr(0, point), "0") << t;
    }
  }
}

// Every time typed in whole seconds, 1 to 8585, is sent as some W; reading that W back shows the
// same whole seconds.
TEST(TimeTexts, ATimeTypedInWholeSecondsKeepsItsText) {
  for (int s = 1; s <= 8585; ++s) {
    const auto w = static_cast<std::uint16_t>(units_read(std::to_string(s)));
    ASSERT_EQ(output_time_text(w), std::to_string(s)) << w;
  }
}

TEST(TimeTexts, HookDelayTextsPassTheCheckAndReadBackForOneToFifteenUnits) {
  for (int k = 0; k <= 31; ++k) {
    const std::string t = hook_delay_text(k);
    const double v = number_of(t);
    const bool accepted = v > 0.1 && v < 2;
    EXPECT_EQ(accepted, k >= 1 && k <= 15) << k << " \"" << t << "\"";
    EXPECT_EQ(units_read(t), k) << k << " \"" << t << "\"";
  }
}

}  // namespace
}  // namespace vlt::record
