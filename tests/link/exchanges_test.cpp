// The exchanges still open with the unit, and which of them each arriving byte belongs to: a
// table of what the program writes and what each arrival brings.

#include "link/exchanges.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "test_support/sim_peripheral.h"

namespace vlt::link {
namespace {

using Connect = Exchanges::Connect;

// The sample record for model "QX" as a string of bytes, so that rows can join it with stray bytes
// such as "R" or "\xFF" and pass the result to route.
const std::string kRecord = [] {
  const record::Record r = sim::sample_record("QX");
  return std::string(r.begin(), r.end());
}();

// One letter for each case, so that a row reads as the arrival does.
char letter(Goes g) {
  // Maps each Goes case to one letter, so a row's expected cases are a string as long as the
  // arrival, one letter per byte; "ai" for "AR" means the A answers a packet and the R is the
  // identification.
  switch (g) {
    case Goes::garbled: return 'g';
    case Goes::held_reply: return 'h';
    case Goes::identification: return 'i';
    case Goes::early_reply: return 'e';
    case Goes::record: return 'r';
    case Goes::keepalive: return 'k';
    case Goes::answer: return 'a';
    case Goes::unasked: return 'u';
  }
  // Reached only for a value outside the listed enumerators; no row expects '?', so such a byte
  // always fails the comparison.
  return '?';
}

// One entry in a row. The kind picks the Exchanges call the test makes, and each kind reads only
// its own fields: connect for awaits, the bytes and expected results for arrive, and accepted for
// verdict.
struct Step {
  enum Kind { packet, code, request, x, x_expired, awaits, arrive, verdict, port_gone } kind;
  std::string bytes = {};
  Connect connect = Connect::nothing;
  // What an arrival comes to: the case of each byte (empty: not checked), the answers judged
  // ("a" for one past its verdict: upper case for the others), and the rest.
  std::string cases = {};
  // Each element of r.answers as one letter, lowered when past_verdict is set, so "A" judged after
  // its verdict is written "a".
  std::string answers = {};
  // These are compared on every arrive step, so their false or empty defaults are expected
  // results, not skipped checks.
  bool settled = false;
  bool garbled = false;
  std::optional<std::string> keepalive = {};
  bool accepted = false;  // for a verdict
};

// Row-building helpers: the kinds that only record a write carry nothing but the kind.
Step packet() { return {Step::packet}; }
Step code() { return {Step::code}; }
Step request() { return {Step::request}; }
Step x() { return {Step::x}; }
Step x_expired() { return {Step::x_expired}; }
Step awaits(Connect what) { return {.kind = Step::awaits, .connect = what}; }
// settled defaults to false, so a row must pass true when the arrival is expected to judge the
// last open packet.
Step arrive(std::string bytes, std::string cases, std::string answers = {}, bool settled = false) {
  return {.kind = Step::arrive,
          .bytes = std::move(bytes),
          .cases = std::move(cases),
          .answers = std::move(answers),
          .settled = settled};
}
// Like arrive, but also expects r.garbled; answers default to empty, as for "AN" after one packet,
// where neither byte is taken as an answer.
Step garbled(std::string bytes, std::string cases, std::string answers = {}) {
  Step s = arrive(std::move(bytes), std::move(cases), std::move(answers));
  s.garbled = true;
  return s;
}
// Expects r.keepalive to equal reply. Packet answers stay empty unless the row sets them
// afterwards, as the lambda further down does.
Step to_keepalive(std::string bytes, std::string cases, std::string reply) {
  Step s = arrive(std::move(bytes), std::move(cases));
  s.keepalive = std::move(reply);
  return s;
}
Step verdict(bool accepted) { return {.kind = Step::verdict, .accepted = accepted}; }
Step port_gone() { return {Step::port_gone}; }

// One row: the steps in order, the count ex.open() must give after the last step, and the
// identification and record bytes Exchanges must hold by then, empty when nothing is expected.
struct Case {
  const char* name;
  std::vector<Step> steps;
  std::size_t open_at_end;
  std::string identification = {};  // what the connect attempt has at the end
  std::string record = {};
};
// Lets gtest print a failing parameter by its name rather than by its raw byte strings.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ExchangeTable : public ::testing::TestWithParam<Case> {};

TEST_P(ExchangeTable, RoutesEachByteToTheExchangeItAnswers) {
  Exchanges ex;
  int n = 0;
  for (const Step& s : GetParam().steps) {
    // Failures are tagged with the index of the step that produced them, counting from 0.
    SCOPED_TRACE("step " + std::to_string(n++));
    switch (s.kind) {
      case Step::packet: ex.packet_written(); break;
      case Step::code: ex.code_written(); break;
      case Step::request: ex.request_written(); break;
      case Step::x: ex.keepalive_written(); break;
      case Step::x_expired: ex.keepalive_expired(); break;
      case Step::awaits: ex.connect_awaits(s.connect); break;
      case Step::port_gone: ex.port_gone(); break;
      case Step::verdict: EXPECT_EQ(ex.give_verdict(), s.accepted); break;
      case Step::arrive: {
        // Taken before route so that the check after it can confirm an arrival never raises the
        // number of open exchanges.
        const std::size_t open = ex.open();
        const Routed r = ex.route(s.bytes);
        // Every byte must get exactly one case. ASSERT stops the test here so the letter loop
        // below never compares strings of unequal meaning.
        ASSERT_EQ(r.cases.size(), s.bytes.size());
        // An empty expectation skips the per-byte check; one row uses this for an "A" followed by
        // the first 20 record bytes.
        if (!s.cases.empty()) {
          std::string cases;
          for (const Goes g : r.cases) cases += letter(g);
          EXPECT_EQ(cases, s.cases);
        }
        std::string answers;
        // OR with 0x20 lowers an ASCII capital: 'A' (0x41) becomes 'a' (0x61), marking an answer
        // judged after its verdict.
        for (const Answer& a : r.answers) answers += a.past_verdict ? static_cast<char>(a.c | 0x20) : a.c;
        EXPECT_EQ(answers, s.answers);
        EXPECT_EQ(r.settled, s.settled);
        EXPECT_EQ(r.garbled, s.garbled);
        EXPECT_EQ(r.keepalive, s.keepalive);
        EXPECT_LE(ex.open(), open) << "an arrival opens nothing";
        break;
      }
    }
  }
  // Checked after every step has run, including any verdicts.
  EXPECT_EQ(ex.open(), GetParam().open_at_end);
  // Compared as hex so that non-printing bytes, such as the 0xFF in the noise row, read plainly in
  // a failure message.
  EXPECT_EQ(sim::hex_bytes(ex.identification()), sim::hex_bytes(GetParam().identification));
  EXPECT_EQ(sim::hex_bytes(ex.record()), sim::hex_bytes(GetParam().record));
}

// One 'r' for each record byte: the expected cases for an arrival that is exactly the record.
const std::string kRecordCases(kRecord.size(), 'r');

INSTANTIATE_TEST_SUITE_P(
    Cases, ExchangeTable,
    ::testing::Values(
        // Written, answered, verdict.
        Case{"A_accepted", {packet(), arrive("A", "a", "A", true), verdict(true)}, 0},
        Case{"N_refused", {packet(), arrive("N", "a", "N", true), verdict(false)}, 0},
        Case{"silent", {packet(), verdict(false)}, 1},
        Case{"two_characters_for_one_packet_not_judged", {packet(), garbled("AN", "gg"), verdict(false)}, 0},
        // Two packets: together, in pieces.
        Case{"two_packets_AN_together", {packet(), packet(), arrive("AN", "aa", "AN", true), verdict(false)}, 0},
        Case{"two_packets_in_pieces",
             {packet(), packet(), arrive("A", "a", "A"), arrive("N", "a", "N", true), verdict(false)}, 0},
        Case{"two_packets_the_last_accepted", {packet(), packet(), arrive("NA", "aa", "NA", true), verdict(true)}, 0},
        Case{"two_packets_the_second_reply_garbled",
             {packet(), packet(), garbled("AAN", "agg", "A"), verdict(false)}, 0},
        Case{"silent_second_packet", {packet(), arrive("A", "a", "A", true), packet(), verdict(false)}, 1},
        Case{"an_earlier_A_while_the_last_is_open_is_no_acceptance",
             {packet(), packet(), arrive("A", "a", "A"), verdict(false)}, 1},
        // Past the verdict: judged when it comes, until the program writes something else.
        Case{"late_answer_judged", {packet(), verdict(false), arrive("A", "a", "a", true)}, 0},
        Case{"past_verdict_then_a_request", {packet(), verdict(false), request(), arrive("A", "u")}, 0},
        Case{"past_verdict_then_an_access_code",
             {packet(), verdict(false), awaits(Connect::identification), code(), arrive("A", "i")}, 0, "A"},
        Case{"past_verdict_then_a_new_packet",
             {packet(), verdict(false), packet(), arrive("N", "a", "N", true), verdict(false)}, 0},
        Case{"an_awaited_packet_outlives_a_request", {packet(), request(), arrive("A", "a", "A", true)}, 0},
        Case{"port_gone", {packet(), port_gone(), arrive("A", "u"), verdict(false)}, 0},
        // The keep-alive: its "X" is older than any open packet.
        Case{"keepalive_A", {x(), to_keepalive("A", "k", "A")}, 0},
        Case{"keepalive_two_characters_together", {x(), to_keepalive("AA", "kk", "AA")}, 0},
        Case{"keepalive_reply_comes_before_a_later_packet's",
             {x(), packet(), [] {
                // The "A" goes to the older keep-alive X ('k'), and the "N" answers the packet
                // written after it ('a'). That N judges the only open packet, so the arrival is
                // settled, and N is the only packet answer.
                Step s = to_keepalive("AN", "ka", "A");
                s.answers = "N";
                s.settled = true;
                return s;
              }()},
             0},
        Case{"keepalive_expired_then_the_packet's_answer",
             {x(), packet(), x_expired(), arrive("A", "a", "A", true)}, 0},
        Case{"no_X_reply_after_a_new_attempt", {x(), awaits(Connect::identification), code(), arrive("R", "i")}, 0, "R"},
        Case{"nothing_open", {arrive("AZ", "uu")}, 0},
        // A connect attempt while packets are open.
        Case{"AR_together", {packet(), awaits(Connect::identification), code(), arrive("AR", "ai", "A", true)}, 0, "R"},
        Case{"ARR_the_replies_to_two_access_codes",
             {packet(), awaits(Connect::identification), code(), code(), arrive("ARR", "aih", "A", true)}, 0, "R"},
        Case{"RR_with_a_packet_open_and_one_access_code",
             {packet(), awaits(Connect::identification), code(), arrive("RR", "ii")}, 1, "RR"},
        Case{"NJ_together", {packet(), awaits(Connect::identification), code(), arrive("NJ", "ai", "N", true)}, 0, "J"},
        Case{"RA_together", {packet(), awaits(Connect::identification), code(), arrive("RA", "ia", "A", true)}, 0, "R"},
        Case{"AR_in_pieces",
             {packet(), awaits(Connect::identification), code(), arrive("A", "a", "A", true), arrive("R", "i")}, 0, "R"},
        Case{"a_wrong_identification_while_a_packet_is_open",
             {packet(), awaits(Connect::identification), code(), arrive("x", "a", "x", true), arrive("x", "i")}, 0, "x"},
        // The identification is the first arrival that brings it anything: what comes before
        // the attempt takes it (a prompt above its wait) does not join it.
        Case{"replies_after_the_identification_are_dropped",
             {awaits(Connect::identification), code(), code(), code(), arrive("R", "i"), arrive("R", "h"),
              arrive("RZ", "hu")},
             0, "R"},
        Case{"a_packet's_answer_after_the_identification",
             {awaits(Connect::identification), code(), arrive("R", "i"), packet(), arrive("A", "a", "A", true)}, 0, "R"},
        Case{"prompt_unit_identification_record_then_answer",
             {packet(), awaits(Connect::identification), code(), arrive("R", "i"), awaits(Connect::record), request(),
              arrive(kRecord, kRecordCases), arrive("A", "a", "A", true)},
             0, "", kRecord},
        Case{"answer_before_and_after_the_record",
             {packet(), packet(), awaits(Connect::record), request(), arrive("A" + kRecord.substr(0, 20), "", "A"),
              arrive(kRecord.substr(20) + "N", std::string(kRecord.size() - 20, 'r') + "a", "N", true)},
             0, "", kRecord},
        Case{"bytes_past_the_record_with_no_packet_open_are_the_records",
             {awaits(Connect::record), request(), arrive(kRecord + "ZZ", kRecordCases + "rr")}, 0, "",
             kRecord + "ZZ"},
        Case{"an_earlier_access_code's_identification_before_the_record",
             {awaits(Connect::identification), code(), code(), arrive("R", "i"), awaits(Connect::record), request(),
              arrive("R" + kRecord, "e" + kRecordCases)},
             0, "", kRecord},
        // Each attempt counts its own access codes: an "R" before the record of an attempt whose
        // one code was answered belongs to the record.
        Case{"a_new_attempt_counts_its_codes_afresh",
             {awaits(Connect::identification), code(), code(), code(), arrive("Z", "i"),
              awaits(Connect::identification), code(), arrive("R", "i"), awaits(Connect::record), request(),
              arrive("R" + kRecord, "r" + kRecordCases)},
             0, "", "R" + kRecord},
        Case{"noise_before_the_record_stays_the_records",
             {awaits(Connect::identification), code(), arrive("R", "i"), awaits(Connect::record), request(),
              arrive("\xFF" + kRecord, "r" + kRecordCases)},
             0, "", "\xFF" + kRecord},
        Case{"no_packet_two_identifications", {awaits(Connect::identification), code(), arrive("RR", "ii")}, 0, "RR"}),
    [](const ::testing::TestParamInfo<Case>& p) {
      // gtest allows only letters, digits and underscores in test names, so the apostrophes in
      // names such as "a_packet's_answer_after_the_identification" are removed.
      std::string name = p.param.name;
      std::erase(name, '\'');
      return name;
    });

}  // namespace
}  // namespace vlt::link
