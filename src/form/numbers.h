#pragma once
// How the program reads numbers out of texts and writes them back.

#include <cstdint>
#include <string>
#include <string_view>

namespace vlt {

// The number a text starts with: leading blanks skipped; an optional sign, digits with blanks
// between them skipped, at most one "."; an exponent E or D; &H / &O give hexadecimal or octal
// whole numbers (blanks between their digits skipped too). Reading stops at the first other character; no number gives 0. Independent of
// the locale.
double number_of(std::string_view text);

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double round_half_even(double v);
// Next lower whole number.
double round_down(double v);

// Whole number as plain decimal digits, a minus sign in front when negative.
std::string plain_text(std::int64_t v);

// One blank in place of the sign (a minus when negative), at most 15 significant digits, no
// trailing zeros, no point for a whole number, no zero before the point: " 150", " 433.5", " .4".
std::string signed_text(double v);

// Fitting a text into n characters: a longer text keeps its first n; a shorter one gets blanks on
// its right (left-fitted) or in front of it (right-fitted).
std::string left_fit(std::string_view s, std::size_t n);
std::string right_fit(std::string_view s, std::size_t n);

// Removes blanks at both ends.
std::string trim_blanks(std::string_view s);

}  // namespace vlt
