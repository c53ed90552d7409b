// The routing of the unit's bytes among the open exchanges, on any sequence of writes and reads.
// Each step is one byte, its low three bits the kind:
//   0 a packet written   1 an access code written   2 anything else written
//   3 the connect wait awaits (next byte: nothing, identification, record)
//   4 the verdict        5 the port gone
//   6, 7 a read: bits 3-4 the reader; the next byte the length (0..63), then the bytes

#include <cstddef>
#include <cstdint>
#include <string>

#include "common.h"
#include "link/exchanges.h"

using namespace vlt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  link::Exchanges ex;
  std::size_t at = 0;
  std::size_t in = 0, out = 0;  // bytes read from the port, bytes handed to a wait or an answer
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const std::uint8_t op = next();
    switch (op & 7) {
      case 0: ex.packet_written(); break;
      case 1: ex.code_written(); break;
      case 2: ex.asked(); break;
      case 3: ex.connect_awaits(static_cast<link::Exchanges::Connect>(next() % 3)); break;
      case 4: ex.verdict(); break;
      case 5: ex.give_up(); break;
      default: {
        const auto reader = static_cast<link::Reader>((op >> 3) & 3);
        const std::size_t n = next() % 64;
        std::string bytes;
        while (bytes.size() < n && at < size) bytes += static_cast<char>(next());
        const std::size_t before = ex.awaited();
        const link::Routed r = ex.route(bytes, reader);
        in += bytes.size();
        out += r.answers.size() + r.rest.size();
        if (r.answers.size() > before) fuzz::broken("more answers than packets awaited");
        if (ex.awaited() > before) fuzz::broken("a read made a packet awaited");
        if (r.settled && (ex.awaited() != 0 || r.answers.empty())) fuzz::broken("settled with packets awaited");
        if (r.settled && r.garbled) fuzz::broken("settled on a garbled answer");
        if (r.garbled && reader != link::Reader::answers) fuzz::broken("garbled outside the answer wait");
        if (!r.rest.empty() && reader == link::Reader::answers) fuzz::broken("the answer wait got bytes of its own");
        if (out > in) fuzz::broken("more bytes handed on than read");
        break;
      }
    }
    if (ex.awaited() > ex.packets().size()) fuzz::broken("more awaited than written");
  }
  return 0;
}
