#pragma once
// The packet encoder: checks what the main window shows and builds the 57-byte programming packet.

#include <string_view>

#include "form/serial_port.h"
#include "record/config.h"
#include "record/network_codes.h"

namespace vlt::record {

// Sets cfg.errore to false, then calls my_message with "Virgole non consentite" and sets
// cfg.errore for every "," in STR_CK.
void if_comma(ConfigControls& cfg, std::string_view STR_CK, const Notify& my_message);

// Runs the comma stage, then appends the fields in record order with each check just before its
// field; the first failed check shows its message and ends the build with errore_pack 1. A
// failed comma check leaves cfg.pack as it was; a failed later check leaves only the bytes
// appended before it. Only a build that succeeds sets errore_pack 0 and replaces
// cfg.last_good_pack, which is what a send or a save must use.
void create_pack(ConfigControls& cfg, NetworkCodes& net, const Notify& my_message);

}  // namespace vlt::record
