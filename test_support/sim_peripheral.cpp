/*
 * Turns the host's bytes into what a simulated unit would send back. receive first watches for an
 * access code, then routes read, keep-alive and programming requests to answer. answer takes a
 * scripted Answer or the phase's default and shapes the reply into timed chunks. sample_record
 * builds the record the unit starts with, and hex_bytes and phase_named serve logs and scripts.
 */
#include "test_support/sim_peripheral.h"

#include <algorithm>

#include "record/codec.h"

namespace vlt::link::sim {

std::optional<Phase> phase_named(std::string_view name) {
  if (name == "ident") return Phase::ident;
  if (name == "record") return Phase::record;
  if (name == "keepalive") return Phase::keepalive;
  if (name == "program") return Phase::program;
  return std::nullopt;
}

// Each byte becomes two upper-case digits and a space, so three characters per byte.
std::string hex_bytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += {kDigits[b >> 4], kDigits[b & 15], ' '};
  }
  return out;
}

record::Record sample_record(std::string_view model) {
  namespace off = record::off;
  record::Record r{};
  r[off::byte_inizio] = 0x0A;
  r[off::byte_comando] = 0x50;
  // 160 MHz on both channels: the receive words carry the receive shift of the VHF band.
  const auto rx = record::ftob(160.0, record::kShiftRxVhf).value_or(record::ChannelWord{});
  const auto tx = record::ftob(160.0).value_or(record::ChannelWord{});
  for (std::size_t at : {off::rx1, off::rx2}) {
    r[at] = rx.first;
    r[at + 1] = rx.second;
  }
  for (std::size_t at : {off::tx1, off::tx2}) {
    r[at] = tx.first;
    r[at + 1] = tx.second;
  }
  r[off::USX] = 0x80;
  r[off::riserva_1] = 50;
  r[off::riserva_1 + 1] = 84;
  r[off::riserva_1 + 2] = 118;
  r[off::riserva_1 + 3] = 152;
  r[off::cod_periferica] = 1;
  r[off::opzioni_aggancio] = 5;  // 0.7 s: a record that "Programma" takes back as it is
  r[off::tot_tentativi] = 3;
  r[off::max_tentativi] = 3;
  r[off::gruppo] = 0xFF;
  r[off::posizione] = 55;
  r[off::slot_aggancio] = 180;
  r[off::slot_aggancio + 1] = 80;
  r[off::slot_aggancio + 2] = 52;
  r[off::tipo_periferica] = model == "QX" ? 0 : 2;
  // The checksums are taken after every field above is set, so they cover the final bytes; any new
  // field must be set before them.
  r[off::checksum_1] = record::checksum(r, 2, 31);
  r[off::checksum_2] = record::checksum(r, 34, 53);
  r[off::byte_chiusura] = 0xD8;
  r[off::byte_fine] = 0x0D;
  return r;
}

// model is declared before record, so sample_record sees the moved-in name.
Peripheral::Peripheral(std::string model_name) : model(std::move(model_name)), record(sample_record(model)) {}

std::string Peripheral::normal_answer(Phase p) const {
  switch (p) {
    case Phase::ident:
      return model == "QX" ? "R" : "J";
    case Phase::record:
      return std::string(record.begin(), record.end());
    case Phase::keepalive:
    case Phase::program:
      break;
  }
  return "A";
}

void Peripheral::answer(Phase p, Output& out) {
  // Counts every request, silent ones included.
  ++counts_[index(p)];
  Answer a = answers[index(p)];
  auto& queued = script_[index(p)];
  if (!queued.empty()) {
    a = std::move(queued.front());
    queued.pop_front();
  }
  // Once the unit is unplugged within this call, later requests are counted but get nothing.
  if (a.silent || out.unplug) return;

  std::string body = a.reply.value_or(normal_answer(p));
  // cut shortens only the answer itself; the stray bytes before and after are kept.
  if (a.cut && *a.cut < body.size()) body.resize(*a.cut);
  std::string bytes = a.before + body + a.after;
  if (a.unplug_after && *a.unplug_after <= bytes.size()) {
    bytes.resize(*a.unplug_after);
    out.unplug = true;
  }
  // Example: bytes "xAyz" with split 2 give "xA" after delay_ms, then "yz" after split_pause_ms;
  // with split 0 the whole reply is one chunk.
  const std::size_t piece = a.split > 0 ? a.split : std::max<std::size_t>(bytes.size(), 1);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    out.chunks.push_back({at == 0 ? a.delay_ms : a.split_pause_ms, bytes.substr(at, piece)});
  }
  // With unplug_after 0 no bytes remain, so an empty chunk still tells the transport when the unit
  // goes.
  if (bytes.empty() && out.unplug) out.chunks.push_back({a.delay_ms, {}});
}

Output Peripheral::receive(std::string_view bytes) {
  Output out;
  from_host.append(bytes);
  for (const char c : bytes) {
    // While a packet is being collected, every byte, even 'X' or a read letter, belongs to it
    // until kRecordSize bytes have arrived.
    if (!packet_.empty()) {
      packet_.push_back(c);
      if (packet_.size() == record::kRecordSize) {
        record::Record r{};
        std::copy(packet_.begin(), packet_.end(), r.begin());
        packets.push_back(r);
        packet_.clear();
        answer(Phase::program, out);
      }
      continue;
    }
    if (linked_ && c == '\x0A') {
      packet_.push_back(c);
    } else if (linked_ && c == (model == "QX" ? 'H' : 'J')) {
      // Only the read request of its own model; the other letter gets no answer.
      answer(Phase::record, out);
    } else if (linked_ && c == 'X') {
      answer(Phase::keepalive, out);
    } else {
      code_window_.push_back(c);
      // Only the last 8 bytes are kept, and a code must equal the whole window, so an 8-byte code
      // matches wherever it falls in the stream.
      if (code_window_.size() > 8) code_window_.erase(0, code_window_.size() - 8);
      if (std::find(access_codes.begin(), access_codes.end(), code_window_) != access_codes.end()) {
        code_window_.clear();
        // Bytes later in this same call are already handled as linked.
        linked_ = true;
        answer(Phase::ident, out);
      }
    }
  }
  return out;
}

}  // namespace vlt::link::sim
