// The main of the toolkit-free tests. It takes the C library's locale from the environment, as
// the program's Qt start does, so that a run under LANG=it_IT.UTF-8 tests the core as an Italian
// desktop runs it.

#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
