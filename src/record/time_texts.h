#pragma once
// The texts the decoder shows for the times counted in 0.131 s units. Each is a text the encoder
// reads back to the same units, so a unit programmed back untouched keeps its times.

#include <cstdint>
#include <string>

namespace vlt::record {

// An output time W > 0 in seconds: whole seconds where they read back to W (every time typed in
// whole seconds keeps its text), tenths otherwise (".3", "65.5"), which always read back to W.
std::string output_time_text(std::uint16_t w);

// The hook delay of k = 0 to 31 units, in tenths of a second with a blank in front (" .5",
// " 1.2"). The two edges the encoder's check refuses in tenths, " .1" (k = 1) and " 2"
// (k = 15), are shown as " .15" and " 1.95", which it accepts and reads back to the same k.
std::string hook_delay_text(int k);

}  // namespace vlt::record
