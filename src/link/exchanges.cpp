#include "link/exchanges.h"

#include <algorithm>

#include "record/layout.h"

namespace vlt::link {
namespace {

bool is_identification(char c) { return c == 'R' || c == 'J'; }
constexpr char kRecordStart = '\x0A';

}  // namespace

void Exchanges::packet_written() {
  asked();
  packets_.push_back(Packet::awaited);
  last_answer_ = 0;
}

void Exchanges::asked() {
  std::erase_if(packets_, [](Packet p) { return p != Packet::awaited; });
}

void Exchanges::code_written() {
  asked();
  ++codes_unanswered_;
}

bool Exchanges::verdict() {
  for (Packet& p : packets_) {
    if (p == Packet::awaited) p = Packet::past_verdict;
  }
  return last_answer_ == 'A';
}

void Exchanges::give_up() { packets_.clear(); }

void Exchanges::connect_awaits(Connect what) {
  if (what == Connect::identification) codes_unanswered_ = 0;
  connect_ = what;
  record_got_ = 0;
  identified_ = false;
  held_.clear();
}

std::size_t Exchanges::oldest_awaited() const {
  const auto it = std::find_if(packets_.begin(), packets_.end(), [](Packet p) { return p != Packet::answered; });
  return static_cast<std::size_t>(it - packets_.begin());
}

std::size_t Exchanges::awaited() const {
  return static_cast<std::size_t>(
      std::count_if(packets_.begin(), packets_.end(), [](Packet p) { return p != Packet::answered; }));
}

Routed Exchanges::route(std::string_view bytes, Reader reader) {
  Routed r;
  std::string for_connect;  // in the order of arrival
  std::string leftover;
  const std::size_t before = awaited();
  auto answer = [&](char c) {
    const std::size_t i = oldest_awaited();
    packets_[i] = Packet::answered;
    if (i + 1 == packets_.size()) last_answer_ = c;
    r.answers += c;
  };

  // The answer wait asks for nothing but the answers: a run longer than they are is the last
  // packet's answer, in several characters.
  const bool alone = reader == Reader::answers && connect_ == Connect::nothing;
  if (alone && before > 0 && bytes.size() > before) {
    for (std::size_t n = 0; n + 1 < before; ++n) answer(bytes[n]);
    packets_[oldest_awaited()] = Packet::answered;  // awaited packets are the newest: this is the last
    last_answer_ = 0;
    r.garbled = true;
    return r;
  }

  for (const char c : bytes) {
    if (connect_ == Connect::identification && is_identification(c) && identified_ && codes_unanswered_ > 0 &&
        before > 0) {
      --codes_unanswered_;  // the unit held its replies to several access codes behind the answer
    } else if (connect_ == Connect::identification && (is_identification(c) || awaited() == 0)) {
      identified_ = identified_ || is_identification(c);
      if (is_identification(c) && codes_unanswered_ > 0) --codes_unanswered_;
      for_connect += c;
    } else if (connect_ == Connect::record && record_got_ == 0 && c != kRecordStart && is_identification(c) &&
               codes_unanswered_ > 0) {
      --codes_unanswered_;  // an earlier access code's identification
    } else if (connect_ == Connect::record && (record_got_ > 0 || c == kRecordStart || awaited() == 0) &&
               (record_got_ < record::kRecordSize || awaited() == 0)) {
      ++record_got_;
      for_connect += c;
    } else if (awaited() > 0) {
      answer(c);
    } else {
      leftover += c;
    }
  }
  r.settled = before > 0 && awaited() == 0 && !r.answers.empty();

  switch (reader) {
    case Reader::connect:
      r.rest = held_ + for_connect + leftover;
      held_.clear();
      break;
    case Reader::keepalive:
      held_ += for_connect;
      r.rest = leftover;
      break;
    case Reader::answers:
      held_ += for_connect + leftover;
      break;
    case Reader::closing:
      held_ += for_connect;
      break;
  }
  return r;
}

}  // namespace vlt::link
