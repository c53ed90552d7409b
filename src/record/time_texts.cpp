#include "record/time_texts.h"

#include <cstdint>

#include "form/numbers.h"
#include "record/codec.h"

namespace vlt::record {
namespace {

// n / d rounded to a whole number, a half to the even one, in integers so halves are exact.
std::int64_t div_half_even(std::int64_t n, std::int64_t d) {
  std::int64_t q = n / d;
  const std::int64_t twice_rem = 2 * (n % d);
  if (twice_rem > d || (twice_rem == d && q % 2 != 0)) ++q;
  return q;
}

// The units the encoder makes of a time typed in seconds.
std::int64_t units_of(double seconds) {
  return static_cast<std::int64_t>(round_half_even(seconds / kUnitaUscita));
}

}  // namespace

std::string output_time_text(std::uint16_t w) {
  const std::int64_t seconds = div_half_even(std::int64_t{w} * 131, 1000);
  const std::int64_t tenths = div_half_even(std::int64_t{w} * 131, 100);
  if (units_of(static_cast<double>(seconds)) == w) return plain_text(seconds);
  // Tenths are within 0.05 s, less than half a unit, so they always read back. A tenth of 0 never
  // comes here: whole seconds that close read back too. Below 1 s there is no zero before the
  // point, as the window writes such numbers.
  return (tenths < 10 ? std::string() : plain_text(tenths / 10)) + "." + plain_text(tenths % 10);
}

std::string hook_delay_text(int k) {
  if (k == 1) return " .15";
  if (k == 15) return " 1.95";
  return signed_text(static_cast<double>(div_half_even(std::int64_t{k} * 131, 100)) / 10.0);
}

}  // namespace vlt::record
