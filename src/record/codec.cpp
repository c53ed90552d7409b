/*
 * Converts between frequencies in MHz and the channel words stored in a record, and splits 16-bit
 * numbers into bytes. ftob works through channel_number and spreads the channel count over two
 * bytes and the USX flag. word_channel reverses that spreading, and btof and shown_frequency_e4
 * turn a word back into MHz for the decoder.
 */
#include "record/codec.h"

#include <cmath>

#include "form/numbers.h"

namespace vlt::record {

// The 0.0001 margins keep both edges inside, so a typed 150 or 174 passes even with binary error.
bool in_vhf(double f) { return f > 149.9999 && f < 174.0001; }
bool in_uhf(double f) { return f > 399.9999 && f < 470.0001; }

std::optional<std::uint32_t> channel_number(double mhz, int shift) {
  if (!std::isfinite(mhz)) return std::nullopt;
  // Multiplying by 80 is exact where dividing by the inexact 0.0125 is not.
  const double n = round_half_even(mhz * 80.0 + shift);
  if (n < 0 || n > 65535) return std::nullopt;
  return static_cast<std::uint32_t>(n);
}

std::optional<ChannelWord> ftob(double mhz, int shift) {
  const auto n = channel_number(mhz, shift);
  if (!n) return std::nullopt;
  // Example: 150 MHz is channel 12000, so q is 187 and r is 32. Because q is odd, second is 32 +
  // 128 = 160 and first is 187 / 2 = 93. Bit 9 of q would go to flag, and here it is 0.
  const std::uint32_t q = *n / 64;
  const std::uint32_t r = *n % 64;
  ChannelWord w;
  w.second = static_cast<std::uint8_t>(r + ((q & 1) ? 128 : 0));
  w.first = static_cast<std::uint8_t>((q / 2) % 256);
  w.flag = (q & 512) ? 1 : 0;
  return w;
}

std::uint32_t word_channel(ChannelWord w) {
  const std::uint32_t lo = w.second & 63;
  std::uint32_t p = 2u * w.first + ((w.second & 128) ? 1 : 0);
  if (w.flag) p |= 512;
  return 64 * p + lo;
}

double btof(ChannelWord w) { return word_channel(w) * kPassoCanale; }

std::int64_t shown_frequency_e4(ChannelWord w, bool receive) {
  std::int64_t f = static_cast<std::int64_t>(word_channel(w)) * 125;  // N x 0.0125 MHz
  // Receive words are shifted back by 21.4 MHz down below 200 MHz, or 45 MHz up above it. For
  // example, a 150 MHz VHF receive word (channel 13712) gives 1714000, which becomes 1500000.
  if (receive) f += f > 2'000'000 ? 450'000 : -214'000;
  if (f < 1'500'000 || (f > 1'740'000 && f < 4'000'000) || f > 4'700'000) f = 1'610'000;
  return f;
}

double shown_frequency(ChannelWord w, bool receive) {
  return static_cast<double>(shown_frequency_e4(w, receive)) / 10000.0;
}

std::optional<Split16> bin2bcd(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  const double r = round_half_even(v);
  if (r < 0 || r > 65535) return std::nullopt;
  const auto n = static_cast<std::int64_t>(r);
  Split16 s;
  s.rounded = n;
  s.msb = static_cast<std::uint8_t>(n / 256);
  // Example: 1000 gives msb 3 and lsb 232.
  s.lsb = static_cast<std::uint8_t>(n - 256 * s.msb);
  return s;
}

std::uint8_t checksum(std::span<const std::uint8_t> record, std::size_t from, std::size_t to) {
  unsigned sum = 0;
  // The sum stops at `to` or at the record's end, whichever comes first; `from` above `to` gives
  // 0.
  for (std::size_t i = from; i <= to && i < record.size(); ++i) sum += record[i];
  return static_cast<std::uint8_t>(sum % 256);
}

}  // namespace vlt::record
