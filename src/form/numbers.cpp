#include "form/numbers.h"

#include <cmath>
#include <charconv>
#include <system_error>

namespace vlt {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

double radix_number(std::string_view s, std::size_t i, int radix) {
  double v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ' ' || c == '\t') continue;  // blanks between the digits, as in decimal numbers
    int d = -1;
    if (is_digit(c)) d = c - '0';
    else if (radix == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (radix == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0 || d >= radix) break;
    v = v * radix + d;
  }
  return v;
}

}  // namespace

double number_of(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && is_blank(s[i])) ++i;
  if (i + 1 < s.size() && s[i] == '&') {
    const char k = s[i + 1];
    if (k == 'H' || k == 'h') return radix_number(s, i + 2, 16);
    if (k == 'O' || k == 'o') return radix_number(s, i + 2, 8);
  }
  // Gather a clean literal (blanks between digits dropped) and let from_chars, which never looks
  // at the locale, turn it into the nearest double.
  std::string lit;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') lit += '-';
    ++i;
  }
  bool digits = false;
  bool point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (is_digit(c)) {
      lit += c;
      digits = true;
    } else if (c == '.' && !point) {
      lit += c;
      point = true;
    } else if (c != ' ' && c != '\t') {
      break;
    }
  }
  if (!digits) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    bool exp_digits = false;
    for (; j < s.size() && (is_digit(s[j]) || s[j] == ' '); ++j) {
      if (s[j] == ' ') continue;
      exp_digits = true;
      // Leading zeros say nothing; beyond six digits the value is 0 or infinite anyway.
      if (s[j] == '0' && (exp.size() == 1 || (exp.size() == 2 && (exp[1] == '+' || exp[1] == '-')))) continue;
      if (exp.size() < 9) exp += s[j];
    }
    if (exp_digits) lit += exp;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(lit.data(), lit.data() + lit.size(), v);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves v untouched on range errors: an exponent too large or too small.
    const bool negative = lit[0] == '-';
    const bool tiny = lit.find("e-") != std::string::npos;
    v = tiny ? 0.0 : HUGE_VAL;
    if (negative) v = -v;
  }
  (void)end;
  return v;
}

double round_half_even(double v) {
  if (!std::isfinite(v)) return v;
  const double f = std::floor(v);
  const double diff = v - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

double round_down(double v) { return std::floor(v); }

std::string plain_text(std::int64_t v) { return std::to_string(v); }

std::string signed_text(double v) {
  // to_chars never looks at the locale: Qt sets the C library to the desktop's at start, and an
  // Italian desktop would otherwise write "0,7", which the encoder then refuses for its comma.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::general, 15);
  std::string digits = ec == std::errc() ? std::string(buf, end) : std::string("0");
  // In capitals, as the classic form writes them: "1E+20", "INF".
  for (char& c : digits) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::string mant = digits;
  std::string exp;
  if (auto e = digits.find('E'); e != std::string::npos) {
    mant = digits.substr(0, e);
    exp = digits.substr(e);
  }
  if (mant.find('.') != std::string::npos) {
    while (!mant.empty() && mant.back() == '0') mant.pop_back();
    if (!mant.empty() && mant.back() == '.') mant.pop_back();
  }
  if (mant.size() > 1 && mant[0] == '0' && mant[1] == '.') mant.erase(0, 1);
  return std::string(v < 0 ? "-" : " ") + mant + exp;
}

std::string left_fit(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

std::string right_fit(std::string_view s, std::size_t n) {
  if (s.size() >= n) return std::string(s.substr(0, n));
  return std::string(n - s.size(), ' ') + std::string(s);
}

std::string trim_blanks(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace vlt
