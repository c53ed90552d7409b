/*
 * Routes each received character to the exchange with the unit it belongs to, and keeps the state
 * that routing needs. The *_written calls record each write: all but packet_written drop answered
 * packets and those past their verdict, and they count access codes or arm the keep-alive. route()
 * asks classify() for each character's case against that state and acts on it, answering packets
 * oldest first. give_verdict() turns awaited packets past their verdict, and port_gone() forgets
 * every packet and the keep-alive.
 */
#include "link/exchanges.h"

#include <algorithm>

#include "record/layout.h"

namespace vlt::link {
namespace {

bool is_identification(char c) { return c == 'R' || c == 'J'; }
// The byte that starts a record: before it, classify lets the record take a character only when no
// packet is open.
constexpr char kRecordStart = '\x0A';

}  // namespace

void Exchanges::other_written() {
  // Answered packets go too, so packets_ holds only the packets written since the last other
  // write.
  std::erase_if(packets_, [](Packet p) { return p != Packet::awaited; });
}

void Exchanges::packet_written() {
  other_written();
  packets_.push_back(Packet::awaited);
  // The new packet is now the last one, with no answer yet: give_verdict returns false until "A"
  // comes for it.
  last_answer_ = 0;
}

void Exchanges::code_written() {
  other_written();
  ++codes_unanswered_;
}

void Exchanges::request_written() { other_written(); }

void Exchanges::keepalive_written() {
  other_written();
  keepalive_ = true;
}

void Exchanges::keepalive_expired() { keepalive_ = false; }

bool Exchanges::give_verdict() {
  for (Packet& p : packets_) {
    if (p == Packet::awaited) p = Packet::past_verdict;
  }
  return last_answer_ == 'A';
}

void Exchanges::port_gone() {
  packets_.clear();
  keepalive_ = false;
}

void Exchanges::connect_awaits(Connect what) {
  if (what == Connect::identification) {
    codes_unanswered_ = 0;
    keepalive_ = false;  // the "X" of the link this attempt replaces
  }
  connect_ = what;
  identification_.clear();
  record_.clear();
  identified_ = false;
}

std::size_t Exchanges::oldest_open() const {
  const auto it = std::find_if(packets_.begin(), packets_.end(), [](Packet p) { return p != Packet::answered; });
  return static_cast<std::size_t>(it - packets_.begin());
}

std::size_t Exchanges::awaited() const {
  return static_cast<std::size_t>(std::count(packets_.begin(), packets_.end(), Packet::awaited));
}

std::size_t Exchanges::open() const {
  return static_cast<std::size_t>(
      std::count_if(packets_.begin(), packets_.end(), [](Packet p) { return p != Packet::answered; }));
}

Goes Exchanges::classify(char c, const Arrival& a) const {
  const bool rj = is_identification(c);
  // With one packet open, "AN" gives n=2 > 1 and i+1 >= 1 at once, so both characters are garbled;
  // with two open, "AAN" answers the first with "A" and garbles from i=1 on.
  if (connect_ == Connect::nothing && !keepalive_ && a.open > 0 && a.n > a.open && a.i + 1 >= a.open) {
    return Goes::garbled;
  }
  if (connect_ == Connect::identification) {
    if (rj && codes_unanswered_ > 0 && (a.identified_before || (identified_ && a.open > 0))) return Goes::held_reply;
    if (!a.identified_before && (rj || open() == 0)) return Goes::identification;
  }
  if (connect_ == Connect::record) {
    if (record_.empty() && c != kRecordStart && rj && codes_unanswered_ > 0) return Goes::early_reply;
    if ((!record_.empty() || c == kRecordStart || open() == 0) &&
        (record_.size() < record::kRecordSize || open() == 0)) {
      return Goes::record;
    }
  }
  if (keepalive_ && (!a.keepalive_took || open() == 0)) return Goes::keepalive;
  if (open() > 0) return Goes::answer;
  return Goes::unasked;
}

Routed Exchanges::route(std::string_view bytes) {
  Routed r;
  // Fixed for the whole arrival, though its characters change packets_ and identification_ as they
  // are routed.
  Arrival a{.n = bytes.size(), .open = open(), .identified_before = !identification_.empty()};
  std::string reply;
  for (a.i = 0; a.i < bytes.size(); ++a.i) {
    const char c = bytes[a.i];
    const Goes goes = classify(c, a);
    r.cases.push_back(goes);
    switch (goes) {
      case Goes::garbled:
        if (!r.garbled) {
          // Open packets are the newest, and the others got their answers first: this is the last.
          packets_[oldest_open()] = Packet::answered;
          last_answer_ = 0;
          r.garbled = true;
        }
        break;
      case Goes::held_reply:
      case Goes::early_reply:
        --codes_unanswered_;
        break;
      case Goes::identification:
        identification_ += c;
        if (is_identification(c)) {
          identified_ = true;
          if (codes_unanswered_ > 0) --codes_unanswered_;
        }
        break;
      case Goes::record:
        record_ += c;
        break;
      case Goes::keepalive:
        reply += c;
        a.keepalive_took = true;
        break;
      case Goes::answer: {
        const std::size_t p = oldest_open();
        r.answers.push_back({c, packets_[p] == Packet::past_verdict});
        packets_[p] = Packet::answered;
        // Only the packet written last sets last_answer_, which give_verdict reads.
        if (p + 1 == packets_.size()) last_answer_ = c;
        break;
      }
      case Goes::unasked:
        break;
    }
  }
  if (a.keepalive_took) {
    keepalive_ = false;
    r.keepalive = std::move(reply);
  }
  // Needs an answer in this arrival: one that only garbles or fills the record settles nothing.
  r.settled = !r.answers.empty() && !r.garbled && open() == 0;
  return r;
}

}  // namespace vlt::link
