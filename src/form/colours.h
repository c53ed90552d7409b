#pragma once
#include <cstdint>

namespace vlt {

// Colours as the window models hold them: &H00BBGGRR, blue in the high byte, red in the low one.
// The high bit marks a colour of the system palette instead of a literal one.
using Colour = std::uint32_t;

constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return Colour{r} | (Colour{g} << 8) | (Colour{b} << 16);
}
constexpr std::uint8_t red_of(Colour c) { return static_cast<std::uint8_t>(c & 0xFF); }
constexpr std::uint8_t green_of(Colour c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
constexpr std::uint8_t blue_of(Colour c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }
constexpr bool is_system_colour(Colour c) { return (c & 0x80000000u) != 0; }

namespace colours {
constexpr Colour window_background = 0x80000005;  // the system's window-background colour
constexpr Colour window_text = 0x80000008;
constexpr Colour red = rgb(255, 0, 0);             // &H000000FF
constexpr Colour yellow = rgb(255, 255, 0);        // &H0000FFFF
constexpr Colour orange = rgb(255, 128, 0);
constexpr Colour green = rgb(0, 192, 0);           // &H0000C000
constexpr Colour pure_green = rgb(0, 255, 0);
constexpr Colour navy = rgb(0, 0, 128);
constexpr Colour cyan = rgb(0, 255, 255);
constexpr Colour light_blue = rgb(128, 128, 255);
}  // namespace colours

}  // namespace vlt
