#pragma once
// The whole program's windows on the virtual clock: the real main window model, a simulated
// peripheral on a simulated port, the real widgets, and a folder of its own for data.net and
// veltr.net. Time moves only when a test runs the clock, so "hides after 3 s" is exact.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "test_support/virtual_clock.h"
#include "test_support/sim_peripheral.h"
#include "test_support/sim_port.h"
#include "netcodes/password.h"
#include "qt/face.h"
#include "shell/main_window.h"

namespace vlt::qt::testing_support {

namespace fs = std::filesystem;

// One QApplication for the whole test program, made before the first test.
class QtEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      static int argc = 1;
      static char name[] = "test_qt";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
  }
};

using vlt::test_support::TempFolder;

// Sets (or, with no value, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    set(value);
  }
  ~ScopedEnv() { set(had_ ? old_.constData() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  void set(const char* value) {
    if (value) qputenv(name_, value);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Dialogs that answer with a fixed path, or cancel when it is empty.
class ScriptedDialogs final : public record::FileDialogs {
 public:
  std::optional<std::string> show_open(std::string_view, int) override { return answer(); }
  std::optional<std::string> show_save(std::string_view, int) override { return answer(); }
  std::string path;

 private:
  std::optional<std::string> answer() const {
    if (path.empty()) return std::nullopt;
    return path;
  }
};

class VirtualProgram : public ::testing::Test {
 protected:
  VirtualProgram() : port(clock, unit) {}
  ~VirtualProgram() override {
    face.reset();
    form.reset();
  }

  // Start-up as the program runs it; the splash is up afterwards.
  void start() {
    form.emplace(shell::Environment{clock, clock, port, dialogs,
                                    [this](const std::string& m) {
                                      prompts.push_back(m);
                                      return typed;
                                    },
                                    {}, folder.string()});
    face.emplace(*form);
    face->on_exit = [this] { ++exits; };
    face->hub().after_action = [this] { ++user_actions; };
    form->Form_Load();
    face->refresh();  // as the event loop does once it is idle
  }
  // Start-up, then the splash's "OK".
  void start_shown() {
    start();
    form->Form_titolo_Cmd_OK_Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    face->refresh();
    // Focus, and so the lists' edit fields, work only in the active window.
    face->main_window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&face->main_window()));
    user_actions = 0;  // the first field's focus on activation is one
  }

  void write_password(std::string_view pw) {
    write_file(folder / "veltr.net", netcodes::riga_password(*netcodes::codifica_password(pw)));
  }

  template <class W>
  W* find(const char* name) {
    W* w = face->main_window().findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  TempFolder temp{"vlt_qt_"};
  fs::path folder = temp.path();
  VirtualClock clock;
  link::sim::Peripheral unit;
  link::sim::SimPort port;
  ScriptedDialogs dialogs;
  std::vector<std::string> prompts;
  std::string typed;  // what the user types at every password prompt
  std::optional<shell::Form_principale> form;
  std::optional<Face> face;
  int exits = 0;
  int user_actions = 0;
};

}  // namespace vlt::qt::testing_support
