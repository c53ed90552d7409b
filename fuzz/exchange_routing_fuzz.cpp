// The routing of the unit's bytes among the open exchanges, on any sequence of writes and
// arrivals. Each step is one byte, its low three bits the kind:
//   0 a packet written   1 an access code written   2 the read request written
//   3 the connect attempt awaits (next byte: nothing, identification, record)
//   4 the verdict        5 the port gone            6 an "X" written, or its time-out (bit 3)
//   7 an arrival: the next byte the length (0..63), then the bytes

#include <cstddef>
#include <cstdint>
#include <string>

#include "common.h"
#include "link/exchanges.h"

using namespace vlt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  link::Exchanges ex;
  std::size_t at = 0;
  auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  while (at < size) {
    const std::uint8_t op = next();
    switch (op & 7) {
      case 0: ex.packet_written(); break;
      case 1: ex.code_written(); break;
      case 2: ex.request_written(); break;
      case 3: ex.connect_awaits(static_cast<link::Exchanges::Connect>(next() % 3)); break;
      case 4: ex.give_verdict(); break;
      case 5: ex.port_gone(); break;
      case 6:
        if (op & 8) {
          ex.keepalive_expired();
        } else {
          ex.keepalive_written();
        }
        break;
      default: {
        const std::size_t n = next() % 64;
        std::string bytes;
        while (bytes.size() < n && at < size) bytes += static_cast<char>(next());
        const std::size_t open = ex.open();
        const bool keepalive = ex.keepalive_awaited();
        const std::size_t id = ex.identification().size(), rec = ex.record().size();
        const link::Routed r = ex.route(bytes);
        if (r.cases.size() != bytes.size()) fuzz::broken("a byte without a case");
        std::size_t answers = 0, ids = 0, recs = 0, kept = 0;
        for (const link::Goes g : r.cases) {
          answers += g == link::Goes::answer;
          ids += g == link::Goes::identification;
          recs += g == link::Goes::record;
          kept += g == link::Goes::keepalive;
        }
        if (answers != r.answers.size()) fuzz::broken("answers and their cases disagree");
        if (r.answers.size() > open) fuzz::broken("more answers than packets open");
        if (ex.open() > open) fuzz::broken("an arrival opened a packet");
        if (ex.identification().size() != id + ids || ex.record().size() != rec + recs) {
          fuzz::broken("the connect attempt got other bytes than its cases");
        }
        if (kept > 0 && !keepalive) fuzz::broken("a reply for an X that was not awaited");
        if ((kept > 0) != r.keepalive.has_value() || (r.keepalive && r.keepalive->size() != kept)) {
          fuzz::broken("the keep-alive's reply and its cases disagree");
        }
        if (r.settled && (ex.open() != 0 || r.answers.empty())) fuzz::broken("settled with packets open");
        if (r.settled && r.garbled) fuzz::broken("settled on a garbled answer");
        break;
      }
    }
    if (ex.awaited() > ex.open() || ex.open() > ex.packets().size()) fuzz::broken("counts out of order");
  }
  return 0;
}
