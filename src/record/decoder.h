#pragma once
// The record decoder: shows a configuration record in the main window.

#include <cstdint>
#include <string>

#include "record/config.h"
#include "record/network_codes.h"

namespace vlt::record {

inline constexpr const char* kNonAssociato = "non associato";

// E holds the prefix on entry and the text to show on return ("Nessuno" for code 0).
void decodifica_errore(std::int16_t X, std::string& E);

// Decodes the first 57 bytes of cfg.dati_rec into the window: the fields, then the network
// codes (looked up in the editor's central-code boxes and the table through `net`), then the
// "Config Old" cut of the protocol list to its first four rows, the row read kept when it is
// one of them. A record shorter than 57 bytes is refused whole: nothing changes and the result
// is false.
bool decodifica_dati(ConfigControls& cfg, NetworkCodes& net);

}  // namespace vlt::record
