// Every Qt test of this program shares one QApplication, made before the first test runs.
#include "qt_program.h"

namespace {
[[maybe_unused]] auto* const kQt =
    ::testing::AddGlobalTestEnvironment(new vlt::qt::testing_support::QtEnvironment);
}  // namespace
