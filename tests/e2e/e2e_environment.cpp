// One QApplication for every end-to-end test, made before the first one. With VLT_E2E_RUN_AS=UID
// the process first gives up root for that user: root opens any device, so a refused open can be
// seen only without it.

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace {

class QtEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    if (const char* uid = std::getenv("VLT_E2E_RUN_AS"); uid && ::geteuid() == 0) {
      const auto id = static_cast<uid_t>(std::strtoul(uid, nullptr, 10));
      if (::setgroups(0, nullptr) != 0 || ::setgid(id) != 0 || ::setuid(id) != 0) {
        std::cerr << "cannot become user " << uid << "\n";
        std::_Exit(3);
      }
    }
    static int argc = 1;
    static char name[] = "test_e2e";
    static char* argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
  }
  // Before static destruction, which would otherwise run after Qt's own statics are gone.
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};

[[maybe_unused]] auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
