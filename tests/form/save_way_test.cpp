/*
 * Checks save_way against a decision table over every input it can get: each of the three kinds
 * combined with all 128 settings of the seven facts. found_of turns a bit pattern into a SaveFound
 * and matches tests it against a row. Both read the bits in the same order, so a row's facts
 * string lines up with the fields. Each input must match exactly one row, and save_way must return
 * that row's way.
 */
#include "form/save_way.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vlt {
namespace {

using Kind = SaveFound::Kind;

// The whole decision, one row per way through it. A fact marked '-' does not matter in its row; a
// save leaves such facts unlooked-for (false), so the row must hold for either value.
struct Row {
  Kind kind;
  // One character per fact, in this order: '1', '0', or '-' for either.
  const char* facts;  // more_links may_write temporary owner_kept attributes_kept locks
                      // rename_refused
  SaveWay way;
  const char* why;
};
const Row kRows[] = {
    {Kind::other, "-------", SaveWay::refuse, "a folder, FIFO or device is never written over"},
    {Kind::missing, "--0----", SaveWay::refuse, "a new file with no temporary file: nowhere to write"},
    {Kind::missing, "--1---0", SaveWay::rename, "a new file, locks or none"},
    {Kind::missing, "--1---1", SaveWay::refuse, "a new name the temporary file cannot take"},
    {Kind::file, "-0-----", SaveWay::refuse, "read-only to the user: never replaced"},
    {Kind::file, "11-----", SaveWay::in_place, "further hard links keep leading to it"},
    {Kind::file, "010----", SaveWay::in_place, "the folder takes no new files"},
    {Kind::file, "0110---", SaveWay::in_place, "the owner cannot be kept"},
    {Kind::file, "01110--", SaveWay::in_place, "the ACL or an extended attribute cannot be kept"},
    {Kind::file, "01111-0", SaveWay::rename, "the replacement is the old file but for its bytes"},
    {Kind::file, "01111-1", SaveWay::in_place,
     "the name cannot be renamed over: a file mounted on its own, another device"},
};

// The length of every facts string and the number of bool fields set; 1u << 7 gives 128 patterns
// per kind.
constexpr unsigned kFacts = 7;

// The highest of the seven bits sets the first fact. For example, bits 61 (0111101) give
// may_write, temporary, owner_kept, attributes_kept and rename_refused, which falls in the row
// "01111-1" (in_place).
SaveFound found_of(Kind kind, unsigned bits) {
  SaveFound f;
  f.kind = kind;
  bool* facts[] = {&f.more_links, &f.may_write,       &f.temporary,     &f.owner_kept,
                   &f.attributes_kept, &f.locks, &f.rename_refused};
  for (unsigned i = 0; i < kFacts; ++i) *facts[i] = (bits >> (kFacts - 1 - i)) & 1u;
  return f;
}

// Character i of the row is compared with the same bit that found_of writes into fact i, so the
// two functions must keep one order.
bool matches(const Row& row, Kind kind, unsigned bits) {
  if (row.kind != kind) return false;
  for (unsigned i = 0; i < kFacts; ++i) {
    const char want = row.facts[i];
    const char have = ((bits >> (kFacts - 1 - i)) & 1u) ? '1' : '0';
    if (want != '-' && want != have) return false;
  }
  return true;
}

TEST(SaveWay, EveryRowGivesItsWay) {
  for (const Kind kind : {Kind::missing, Kind::file, Kind::other}) {
    for (unsigned bits = 0; bits < (1u << kFacts); ++bits) {
      int rows = 0;
      for (const Row& row : kRows) {
        if (!matches(row, kind, bits)) continue;
        ++rows;
        SCOPED_TRACE(std::string(row.why) + ", facts " + std::to_string(bits));
        // The ways are compared by their names, so a failure prints readable names rather than
        // enum values.
        EXPECT_STREQ(name_of(save_way(found_of(kind, bits))), name_of(row.way));
      }
      // A count of 0 shows a gap in the table and more than 1 shows overlapping rows; either
      // fails.
      EXPECT_EQ(rows, 1) << "kind " << static_cast<int>(kind) << ", facts " << bits
                         << ": every case falls in exactly one row";
    }
  }
}

}  // namespace
}  // namespace vlt
