// The exchanges still open with the unit, and which of them a read's bytes belong to: a table of
// what the program writes and what each read brings.

#include "link/exchanges.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "test_support/sim_peripheral.h"

namespace vlt::link {
namespace {

using Connect = Exchanges::Connect;

const std::string kRecord = [] {
  const record::Record r = sim::sample_record("QX");
  return std::string(r.begin(), r.end());
}();

struct Step {
  enum Kind { packet, code, ask, awaits, read, verdict, give_up } kind;
  std::string bytes = {};
  Reader reader = Reader::answers;
  Connect connect = Connect::nothing;
  // What a read comes to, or for a verdict whether the last packet was accepted.
  std::string answers = {};
  bool garbled = false;
  bool settled = false;
  std::string rest = {};
  bool accepted = false;
};

Step packet() { return {Step::packet}; }
Step code() { return {Step::code}; }
Step ask() { return {Step::ask}; }
Step awaits(Connect what) { return {.kind = Step::awaits, .connect = what}; }
Step read(std::string bytes, Reader reader, std::string answers, bool settled, std::string rest = {},
          bool garbled = false) {
  return {.kind = Step::read,
          .bytes = std::move(bytes),
          .reader = reader,
          .answers = std::move(answers),
          .garbled = garbled,
          .settled = settled,
          .rest = std::move(rest)};
}
Step verdict(bool accepted) { return {.kind = Step::verdict, .accepted = accepted}; }
Step give_up() { return {Step::give_up}; }

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::size_t awaited_at_end;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExchangeTable : public ::testing::TestWithParam<Case> {};

TEST_P(ExchangeTable, RoutesEachByteToTheExchangeItAnswers) {
  Exchanges ex;
  int n = 0;
  for (const Step& s : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(n++));
    switch (s.kind) {
      case Step::packet:
        ex.packet_written();
        break;
      case Step::code:
        ex.code_written();
        break;
      case Step::ask:
        ex.asked();
        break;
      case Step::awaits:
        ex.connect_awaits(s.connect);
        break;
      case Step::give_up:
        ex.give_up();
        break;
      case Step::verdict:
        EXPECT_EQ(ex.verdict(), s.accepted);
        break;
      case Step::read: {
        const Routed r = ex.route(s.bytes, s.reader);
        EXPECT_EQ(r.answers, s.answers);
        EXPECT_EQ(r.garbled, s.garbled);
        EXPECT_EQ(r.settled, s.settled);
        EXPECT_EQ(sim::hex_bytes(r.rest), sim::hex_bytes(s.rest));
        break;
      }
    }
  }
  EXPECT_EQ(ex.awaited(), GetParam().awaited_at_end);
}

constexpr Reader kAnswers = Reader::answers;
constexpr Reader kConnect = Reader::connect;
constexpr Reader kKeepalive = Reader::keepalive;

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeTable,
    ::testing::Values(
        // Written, answered, verdict.
        Case{"A_accepted", {packet(), read("A", kAnswers, "A", true), verdict(true)}, 0},
        Case{"N_refused", {packet(), read("N", kAnswers, "N", true), verdict(false)}, 0},
        Case{"silent", {packet(), read("", kAnswers, "", false), verdict(false)}, 1},
        Case{"lone_wait_two_characters_not_judged",
             {packet(), read("AN", kAnswers, "", false, "", true), verdict(false)}, 0},
        // Two packets: read joined, read in pieces.
        Case{"two_packets_AN_joined", {packet(), packet(), read("AN", kAnswers, "AN", true), verdict(false)}, 0},
        Case{"two_packets_in_pieces",
             {packet(), packet(), read("A", kAnswers, "A", false), read("N", kAnswers, "N", true), verdict(false)}, 0},
        Case{"two_packets_the_last_accepted",
             {packet(), packet(), read("NA", kAnswers, "NA", true), verdict(true)}, 0},
        Case{"two_packets_the_second_reply_garbled",
             {packet(), packet(), read("AAN", kAnswers, "A", false, "", true), verdict(false)}, 0},
        Case{"silent_second_packet", {packet(), read("A", kAnswers, "A", true), packet(), verdict(false)}, 1},
        // Past the verdict: judged when it comes, until the program asks something else.
        Case{"late_answer_judged", {packet(), verdict(false), read("A", kAnswers, "A", true)}, 0},
        Case{"past_verdict_then_asked", {packet(), verdict(false), ask(), read("A", kKeepalive, "", false, "A")}, 0},
        Case{"past_verdict_then_a_new_packet",
             {packet(), verdict(false), packet(), read("N", kAnswers, "N", true), verdict(false)}, 0},
        Case{"awaited_is_not_dropped_by_a_question", {packet(), ask(), read("A", kAnswers, "A", true)}, 0},
        Case{"given_up", {packet(), give_up(), read("A", kKeepalive, "", false, "A"), verdict(false)}, 0},
        Case{"read_before_closing", {packet(), read("N", Reader::closing, "N", true)}, 0},
        // A connect attempt under or over the answer wait.
        Case{"AR_joined_in_the_identification_wait",
             {packet(), awaits(Connect::identification), code(), read("AR", kConnect, "A", true, "R")}, 0},
        Case{"ARR_joined_the_replies_to_two_access_codes",
             {packet(), awaits(Connect::identification), code(), code(), read("ARR", kConnect, "A", true, "R")}, 0},
        Case{"RR_with_a_packet_awaited_and_one_access_code",
             {packet(), awaits(Connect::identification), code(), read("RR", kConnect, "", false, "RR")}, 1},
        Case{"NJ_joined_in_the_identification_wait",
             {packet(), awaits(Connect::identification), code(), read("NJ", kConnect, "N", true, "J")}, 0},
        Case{"RA_joined_in_the_identification_wait",
             {packet(), awaits(Connect::identification), code(), read("RA", kConnect, "A", true, "R")}, 0},
        Case{"AR_in_pieces",
             {packet(), awaits(Connect::identification), code(), read("A", kConnect, "A", true),
              read("R", kConnect, "", false, "R")},
             0},
        Case{"identification_read_by_the_answer_wait_is_held_for_the_attempt",
             {packet(), awaits(Connect::identification), code(), read("AR", kAnswers, "A", true),
              read("", kConnect, "", false, "R")},
             0},
        Case{"wrong_identification_while_a_packet_is_awaited",
             {packet(), awaits(Connect::identification), code(), read("x", kConnect, "x", true),
              read("x", kConnect, "", false, "x")},
             0},
        Case{"prompt_unit_identification_record_then_answer",
             {packet(), awaits(Connect::identification), code(), read("R", kConnect, "", false, "R"),
              awaits(Connect::record), ask(), read(kRecord, kConnect, "", false, kRecord), awaits(Connect::nothing),
              read("A", kAnswers, "A", true)},
             0},
        Case{"answer_before_and_after_the_record",
             {packet(), packet(), awaits(Connect::record), ask(),
              read("A" + kRecord.substr(0, 20), kConnect, "A", false, kRecord.substr(0, 20)),
              read(kRecord.substr(20) + "N", kConnect, "N", true, kRecord.substr(20))},
             0},
        Case{"an_earlier_access_codes_identification_before_the_record",
             {awaits(Connect::identification), code(), code(), read("R", kConnect, "", false, "R"),
              awaits(Connect::record), ask(), read("R" + kRecord, kConnect, "", false, kRecord)},
             0},
        Case{"noise_before_the_record_stays_the_records",
             {awaits(Connect::identification), code(), read("R", kConnect, "", false, "R"), awaits(Connect::record),
              ask(), read("\xFF" + kRecord, kConnect, "", false, "\xFF" + kRecord)},
             0},
        // No packet awaited: the reader's.
        Case{"no_packet_two_identifications", {awaits(Connect::identification), code(), read("RR", kConnect, "", false, "RR")}, 0},
        Case{"no_packet_keepalive", {read("AA", kKeepalive, "", false, "AA")}, 0}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace vlt::link
