/*
 * Checks the number helpers of form/numbers.h against fixed expectations. A parameterised table
 * gives texts and the value number_of must read from each, and further tests switch the C library
 * to a decimal-comma locale to show that reading and writing ignore it. The remaining tests cover
 * extreme exponents, half-even rounding against rounding down, the signed and plain text forms,
 * and padding, cutting and trimming to a width.
 */
#include "form/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <cmath>
#include <string>

namespace vlt {
namespace {

// One table row: the text given to number_of and the double it must yield.
struct NumberCase {
  std::string text;
  double value;
};
// gtest calls PrintTo to show a parameter, so a failing row reads as "[text] -> value" rather than
// as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '[' << c.text << "] -> " << c.value; }

class NumberOfText : public ::testing::TestWithParam<NumberCase> {};

// Reading stops at the first character that cannot continue the number, and blanks between digits
// are skipped. So "12,5" gives 12, " 1 2.5" gives 12.5, and "&H1 G" gives 1. "&H1F" is 16 + 15 =
// 31, "&O17" is 8 + 7 = 15, and "1D3" reads like "1E3".
TEST_P(NumberOfText, ReadsTheNumberTheTextStartsWith) {
  EXPECT_DOUBLE_EQ(number_of(GetParam().text), GetParam().value) << "text: [" << GetParam().text << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberOfText,
    ::testing::Values(NumberCase{"433.5abc", 433.5}, NumberCase{"12,5", 12}, NumberCase{" 1 2.5", 12.5},
                      NumberCase{"&H1F", 31}, NumberCase{"&h1f", 31}, NumberCase{"&O17", 15},
                      NumberCase{"&H", 0}, NumberCase{"1E3", 1000}, NumberCase{"1D3", 1000},
                      NumberCase{"2.5e-1", 0.25}, NumberCase{"1E", 1}, NumberCase{"-", 0},
                      NumberCase{"", 0}, NumberCase{"abc", 0}, NumberCase{".5", 0.5},
                      NumberCase{"  -7", -7}, NumberCase{"+3", 3}, NumberCase{"1.2.3", 1.2},
                      NumberCase{"150,000", 150}, NumberCase{"\t 42x", 42}, NumberCase{"- 5", -5},
                      NumberCase{"0.1001", 0.1001}, NumberCase{"00012", 12}, NumberCase{"1E0000000005", 100000}, NumberCase{"5E-0001", 0.5},
                      NumberCase{"1E+00", 1}, NumberCase{"12 abc", 12},
                      // Blanks between the digits are skipped in &H and &O numbers too.
                      NumberCase{"&H1 F", 31}, NumberCase{"&H 1F", 31}, NumberCase{"&O1 7", 15},
                      NumberCase{" &H 1 F x", 31}, NumberCase{"&H1 G", 1}));

TEST(NumberOfText, IgnoresTheLocale) {
  // setlocale may overwrite the string it returns on a later call, so the name is copied into a
  // std::string before the locale is changed.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = old ? old : "C";
  // A decimal comma locale, where one exists on the machine; the reading must not change.
  if (std::setlocale(LC_NUMERIC, "it_IT.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    EXPECT_DOUBLE_EQ(number_of("433.5"), 433.5);
    EXPECT_DOUBLE_EQ(number_of("12,5"), 12);
  }
  std::setlocale(LC_NUMERIC, saved.c_str());
}

// Sets the C library's numbers to a decimal-comma locale, as Qt does on an Italian desktop, for
// the life of the object.
class CommaLocale {
 public:
  // Sets LC_ALL, not only LC_NUMERIC, and records in on_ whether the switch took. When it fails,
  // the locale stays as it was, and the destructor resets it to that same name.
  CommaLocale() {
    const char* old = std::setlocale(LC_ALL, nullptr);
    saved_ = old ? old : "C";
    on_ = std::setlocale(LC_ALL, "it_IT.UTF-8") != nullptr;
  }
  ~CommaLocale() { std::setlocale(LC_ALL, saved_.c_str()); }
  bool on() const { return on_; }

 private:
  std::string saved_;
  bool on_ = false;
};

// Positive numbers get a leading blank and negative ones a '-'. A zero before the point is dropped
// (0.7 gives " .7"), and large or tiny values use a signed exponent with at least two digits (1e20
// gives " 1E+20"). Under the comma locale the point must still be a '.'.
TEST(NumberTexts, WritingIgnoresTheLocale) {
  CommaLocale italian;
  if (!italian.on()) GTEST_SKIP() << "it_IT.UTF-8 is not installed (scripts/deps.sh installs it)";
  struct {
    double v;
    const char* text;
  } cases[] = {{0.7, " .7"}, {160.125, " 160.125"}, {-0.4, "-.4"}, {150, " 150"}, {1e20, " 1E+20"},
               {1.5e-7, " 1.5E-07"}};
  for (const auto& c : cases) EXPECT_EQ(signed_text(c.v), c.text) << c.v;
  EXPECT_EQ(plain_text(-1234567), "-1234567");
}

// 1E999999 overflows to infinity and 1E-999999 underflows to 0. Reading 100000 nines twice must
// give equal results, which also rules out NaN, since NaN never compares equal.
TEST(NumberOfText, HugeExponentsStayDefined) {
  EXPECT_TRUE(std::isinf(number_of("1E999999")));
  EXPECT_EQ(number_of("1E-999999"), 0);
  EXPECT_EQ(number_of(std::string(100000, '9')), number_of(std::string(100000, '9')));
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. round_down floors, so
// -2.5 gives -3 and -0.4 gives -1. 255.725 is not a tie, so it rounds half-even to 256.
TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct {
    double in, half_even, down;
  } cases[] = {{2.5, 2, 2}, {3.5, 4, 3}, {0.5, 0, 0}, {1.5, 2, 1}, {-2.5, -2, -3}, {-0.4, 0, -1},
               {255.725, 256, 255}, {3.82, 4, 3}, {0.49, 0, 0}, {12.7, 13, 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(round_half_even(c.in), c.half_even) << c.in;
    EXPECT_EQ(round_down(c.in), c.down) << c.in;
  }
}

// 0.131 * 3 is computed in binary and need not be the double nearest .393, yet the text must show
// " .393". plain_text leaves no blank before a positive number.
TEST(NumberTexts, SignedAndPlainForms) {
  struct {
    double v;
    const char* text;
  } cases[] = {{0.4, " .4"},    {150, " 150"},       {433.5, " 433.5"}, {0, " 0"},
               {161, " 161"},   {4.1, " 4.1"},       {150.0125, " 150.0125"}, {-0.4, "-.4"},
               {1234567, " 1234567"}, {0.131 * 3, " .393"}};
  for (const auto& c : cases) EXPECT_EQ(signed_text(c.v), c.text) << c.v;
  EXPECT_EQ(plain_text(0), "0");
  EXPECT_EQ(plain_text(1234), "1234");
  EXPECT_EQ(plain_text(-7), "-7");
}

// Both fit helpers cut a long text to its first n characters. Only the padding side differs:
// left_fit pads on the right and right_fit pads on the left. An all-blank text trims to empty.
TEST(NumberTexts, Fitting) {
  EXPECT_EQ(left_fit("123", 5), "123  ");
  EXPECT_EQ(left_fit("1234567", 5), "12345");
  EXPECT_EQ(right_fit("123", 5), "  123");
  EXPECT_EQ(right_fit("1234567", 5), "12345");
  EXPECT_EQ(trim_blanks("  ab c  "), "ab c");
  EXPECT_EQ(trim_blanks("   "), "");
}

}  // namespace
}  // namespace vlt
