#pragma once
// A simulated peripheral: the protocol as the unit answers it, with scripted faults. It only turns
// bytes from the host into timed output; the transport (the virtual-clock port of the tests, the
// pseudo-terminal of tools/fake_peripheral) carries them.

#include <array>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/layout.h"

namespace vlt::link::sim {

// What a request asks for, and so how it is answered.
enum class Phase { ident, record, keepalive, program };
inline constexpr std::size_t kPhases = 4;
std::optional<Phase> phase_named(std::string_view name);  // "ident", "record", "keepalive", "program"

// How one request of a phase is answered. The default answers normally at once.
struct Answer {
  bool silent = false;
  std::optional<std::string> reply;  // sent in place of the normal answer
  int delay_ms = 0;                  // before the first byte
  std::string before, after;         // stray bytes around the answer
  std::optional<std::size_t> cut;    // only the first bytes of the answer
  std::size_t split = 0;             // written in pieces of this many bytes ...
  int split_pause_ms = 0;            // ... with this pause between pieces
  std::optional<std::size_t> unplug_after;  // the device goes away after this many bytes
};

// Wait `pause_ms`, then send `bytes`, one after the other at line pace.
struct Chunk {
  int pause_ms = 0;
  std::string bytes;
};

struct Output {
  std::vector<Chunk> chunks;
  bool unplug = false;  // the device goes away once the chunks are out
};

// Bytes as "0A 50 FF ", for logs and for finding a packet in one.
std::string hex_bytes(std::string_view bytes);

// A record a unit might hold: 160.000 MHz on both channels, code 1, valid checksums.
record::Record sample_record(std::string_view model);

class Peripheral {
 public:
  explicit Peripheral(std::string model = "QX");

  std::string model;  // "QX" answers "R" and reads on "H"; "Q/QV" answers "J" and reads on "J"
  record::Record record;
  std::vector<std::string> access_codes{"kimbal47", "lundaket"};
  std::array<Answer, kPhases> answers{};  // how each phase is answered unless scripted

  // The next requests of `phase` are answered by these, in order, before the default again.
  void script(Phase phase, Answer answer) { script_[index(phase)].push_back(std::move(answer)); }

  // Bytes from the host, in the order they reached the unit.
  Output receive(std::string_view bytes);

  // What the unit saw.
  std::vector<record::Record> packets;  // programming packets, whole
  std::string from_host;                // every byte received
  int count(Phase phase) const { return counts_[index(phase)]; }
  bool linked() const { return linked_; }

 private:
  static std::size_t index(Phase p) { return static_cast<std::size_t>(p); }
  std::string normal_answer(Phase p) const;
  void answer(Phase p, Output& out);

  std::array<std::deque<Answer>, kPhases> script_;
  std::array<int, kPhases> counts_{};
  std::string code_window_;  // the last bytes seen while looking for an access code
  std::string packet_;       // a programming packet being collected
  bool linked_ = false;
};

}  // namespace vlt::link::sim
