// The simulated unit answers as a unit does: a test against it catches a program that asks wrongly.

#include <gtest/gtest.h>

#include <string>

#include "test_support/sim_peripheral.h"

namespace vlt::link::sim {
namespace {

std::string sent(const Output& out) {
  std::string all;
  for (const Chunk& c : out.chunks) all += c.bytes;
  return all;
}

TEST(SimulatedUnit, AnswersOnlyTheReadRequestOfItsModel) {
  struct Case {
    const char* model;
    const char* ident;
    const char* request;
    const char* other;
  };
  for (const Case& c : {Case{"QX", "R", "H", "J"}, Case{"Q/QV", "J", "J", "H"}}) {
    SCOPED_TRACE(c.model);
    Peripheral unit(c.model);
    EXPECT_EQ(sent(unit.receive("kimbal47")), c.ident);
    EXPECT_EQ(sent(unit.receive(c.other)), "") << "another model's request gets no answer";
    EXPECT_EQ(unit.count(Phase::record), 0);
    EXPECT_EQ(sent(unit.receive(c.request)), std::string(unit.record.begin(), unit.record.end()));
  }
}

}  // namespace
}  // namespace vlt::link::sim
