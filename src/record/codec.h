#pragma once
// Frequency and number codec shared by the encoder and the decoder.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace vlt::record {

constexpr double kPassoCanale = 0.0125;  // MHz, 12.5 kHz
constexpr double kFreqRipiego = 161.0;   // shown for a word outside both bands
constexpr double kUnitaUscita = 0.131;   // seconds per unit of the output and hook-delay times

// A channel word: two bytes, first the high part, plus the flag bit carried in USX.
struct ChannelWord {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  std::uint8_t flag = 0;
  friend bool operator==(const ChannelWord&, const ChannelWord&) = default;
};

// The two bytes of a 16-bit field (BIN2BCD): low first on the wire.
struct Split16 {
  std::uint8_t lsb = 0;
  std::uint8_t msb = 0;
  std::int64_t rounded = 0;
  friend bool operator==(const Split16&, const Split16&) = default;
};

// Band test on the number typed, edges inside.
bool in_vhf(double f);
bool in_uhf(double f);

// A receive frequency is carried 21.4 MHz higher (VHF) or 45 MHz lower (UHF): in whole channels,
// 1712 up or 3600 down.
constexpr int kShiftRxVhf = 1712;
constexpr int kShiftRxUhf = -3600;

// The channel number of a frequency, `shift` channels added, rounded half to even; nullopt when it
// does not fit 16 bits (a negative frequency, or one at or above 819.2 MHz), so a caller can
// refuse it. The shift is added to the exact channel count, not to the frequency: 150.08125 +
// 21.4 in binary is a hair above the half, and would go to the odd neighbour.
std::optional<std::uint32_t> channel_number(double mhz, int shift = 0);

// FTOB. nullopt when the frequency cannot be carried (channel_number fails).
std::optional<ChannelWord> ftob(double mhz, int shift = 0);
// The channel number a word carries (bit 6 of the second byte ignored).
std::uint32_t word_channel(ChannelWord w);
// BTOF: the frequency of a word, in MHz.
double btof(ChannelWord w);

// The frequency shown for a received word, in ten-thousandths of a MHz, with the receive
// correction for receive words and the fallback 161 MHz outside both bands. Integer arithmetic
// keeps band edges exact (171.4 - 21.4 is 150, not 149.99999999999997).
std::int64_t shown_frequency_e4(ChannelWord w, bool receive);
double shown_frequency(ChannelWord w, bool receive);

// BIN2BCD: nullopt when the rounded number is below 0 or above 65535 (it would be cut).
std::optional<Split16> bin2bcd(double v);

// Sum of record[from..to] (inclusive) mod 256.
std::uint8_t checksum(std::span<const std::uint8_t> record, std::size_t from, std::size_t to);

// The 16-bit field at `offset`, low byte first.
inline std::uint16_t word16(std::span<const std::uint8_t> r, std::size_t offset) {
  return static_cast<std::uint16_t>(r[offset] | (r[offset + 1] << 8));
}

}  // namespace vlt::record
