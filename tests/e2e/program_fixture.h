#pragma once
// The whole program, as a user runs it, against the simulated unit, in real time.
//
// A click on "Connetti" or "Programma" runs its wait inside the click, so a test cannot drive the
// program from its own body step by step. It writes a Script instead: steps run in order from a
// timer, which keeps firing inside the program's waits just as a user's clicks arrive there.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "test_support/sim_peripheral.h"
#include "pty_fixture.h"
#include "qt/application.h"
#include "test_support/qt/events.h"
#include "record/codec.h"
#include "record/layout.h"

namespace vlt::e2e {

// A unit's record that "Programma" takes back as it is, with values no default or empty field
// would show. (The sample record's hook delay of 0 is refused.)
inline record::Record programmable_record() {
  namespace off = record::off;
  record::Record r = link::sim::sample_record("QX");
  r[off::cod_periferica] = 300 & 0xFF;
  r[off::cod_periferica + 1] = 300 >> 8;
  r[off::tot_tentativi] = 4;
  r[off::max_tentativi] = 6;
  r[off::primo_perif_rip] = 12;
  r[off::ultimo_perif_rip] = 345 & 0xFF;
  r[off::ultimo_perif_rip + 1] = 345 >> 8;
  r[off::opzioni_aggancio] = 5;  // 0.7 s
  r[off::checksum_1] = record::checksum(r, 2, 31);
  r[off::checksum_2] = record::checksum(r, 34, 53);
  return r;
}

inline QStringList record_option(const record::Record& r) {
  return {QStringLiteral("--record"),
          QString::fromStdString(link::sim::hex_bytes(std::string(r.begin(), r.end()))).remove(QLatin1Char(' '))};
}

// The bytes of a hex dump such as the unit's log ("0A 50 ...").
inline std::vector<std::uint8_t> bytes_of_hex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  std::istringstream in(hex);
  std::string b;
  while (in >> b) out.push_back(static_cast<std::uint8_t>(std::stoi(b, nullptr, 16)));
  return out;
}

// The last programming packet among the bytes the unit heard: 57 bytes from 0x0A to 0x0D.
inline std::vector<std::uint8_t> last_packet(const std::vector<std::uint8_t>& heard) {
  for (std::size_t end = heard.size(); end >= record::kRecordSize; --end) {
    const std::size_t at = end - record::kRecordSize;
    if (heard[at] == 0x0A && heard[end - 1] == 0x0D) return {heard.begin() + static_cast<long>(at), heard.begin() + static_cast<long>(end)};
  }
  return {};
}

class Script {
 public:
  using Check = std::function<bool()>;
  using Action = std::function<void()>;

  // Waits until `ready` (at most `limit_ms`), then runs `act`. An action may block, as a click
  // that waits for the unit does; the next steps go on meanwhile.
  Script& step(std::string what, Check ready, Action act = {}, int limit_ms = 6000) {
    steps_.push_back({std::move(what), std::move(ready), std::move(act), limit_ms, false});
    return *this;
  }
  Script& act(std::string what, Action act) {
    return step(std::move(what), [] { return true; }, std::move(act));
  }
  // Lets `ms` of real time pass.
  Script& pause(int ms) {
    auto started = std::make_shared<std::optional<QElapsedTimer>>();
    return step("pause", [started, ms] {
      if (!*started) started->emplace().start();
      return (*started)->elapsed() >= ms;
    });
  }
  // Steps that run even after an earlier step failed: the way out.
  Script& finally(std::string what, Check ready, Action act = {}, int limit_ms = 6000) {
    step(std::move(what), std::move(ready), std::move(act), limit_ms);
    steps_.back().always = true;
    return *this;
  }
  // Called at every poll, also inside the program's waits.
  Action on_poll;
  // What the user sees, for the failure message of a step.
  std::function<std::string()> describe;

  // Runs every step; false when one ran out of time (a test failure is already recorded).
  bool run() {
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [this] { tick(); });
    poll.start(10);
    clock_.start();
    vlt::test_support::run_events_until([this] { return next_ >= steps_.size() && !acting_; }, 600000);
    return ok_;
  }

 private:
  struct Step {
    std::string what;
    Check ready;
    Action act;
    int limit_ms;
    bool always;
  };

  void tick() {
    if (on_poll) on_poll();
    if (acting_ || next_ >= steps_.size()) return;
    Step& s = steps_[next_];
    if (!s.ready()) {
      if (clock_.elapsed() <= s.limit_ms) return;
      ADD_FAILURE() << "step \"" << s.what << "\" not reached in " << s.limit_ms << " ms"
                    << (describe ? "; the user sees " + describe() : "");
      ok_ = false;
      ++next_;
      while (next_ < steps_.size() && !steps_[next_].always) ++next_;
      clock_.restart();
      return;
    }
    ++next_;
    clock_.restart();
    if (!s.act) return;
    // Posted, so that a blocking action does not stop this timer.
    acting_ = true;
    QTimer::singleShot(0, [this, act = s.act] {
      acting_ = false;
      act();
    });
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool acting_ = false;
  bool ok_ = true;
  QElapsedTimer clock_;
};

class RunningProgram : public ::testing::Test {
 protected:
  ~RunningProgram() override { app.reset(); }

  // Builds and starts the program with "com 1" on `device` and `more` in its settings file; the
  // splash is up afterwards.
  void launch(const std::string& device, const std::string& more = {}) {
    device_ = device;
    std::ofstream(folder / "settings.ini") << "[ports]\ncom1=" << device << "\n" << more;
    app.emplace(vlt::qt::ApplicationOptions{QString::fromStdString(folder.string()),
                                            QString::fromStdString((folder / "settings.ini").string())});
    app->start();
  }

  template <class W>
  W* find(const char* name) {
    return app->face().main_window().findChild<W*>(QString::fromLatin1(name));
  }
  // A user's click on the main window's button `name`.
  void click(const char* name) {
    auto* b = find<QAbstractButton>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  void click_splash_ok() {
    ASSERT_NE(app->face().splash(), nullptr);
    auto* ok = app->face().splash()->findChild<QAbstractButton*>(QStringLiteral("Cmd_OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
  }
  // Replaces the text of the field `name` by typing, as a user does.
  void type_into(const char* name, const QString& text) {
    auto* field = find<QLineEdit>(name);
    ASSERT_NE(field, nullptr) << name;
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
  }
  std::string text_of(const char* name) {
    if (auto* e = find<QLineEdit>(name)) return e->text().toStdString();
    if (auto* c = find<QComboBox>(name)) return c->currentText().toStdString();
    if (auto* l = find<QLabel>(name)) return l->text().toStdString();
    return "<no widget " + std::string(name) + ">";
  }

  std::string stato() { return app->form().w.stato; }
  std::string stato_label() { return text_of("Lbl_stato"); }
  bool notice_up() { return app->face().message_window().isVisible(); }
  std::string notice_text() {
    auto* l = app->face().message_window().findChild<QLabel*>(QStringLiteral("Lbl_mess"));
    return l ? l->text().toStdString() : "<no Lbl_mess>";
  }
  bool popup_up() { return app->face().popup().isVisible(); }

  // Collects every notice the user is shown, at each poll of `s`, and describes the screen.
  void watch(Script& s) {
    s.on_poll = [this] {
      if (!notice_up()) return;
      const std::string t = notice_text();
      if (seen_notices.empty() || seen_notices.back() != t) seen_notices.push_back(t);
    };
    s.describe = [this] {
      return "Lbl_stato \"" + stato_label() + "\", stato \"" + stato() + "\", notice " +
             (notice_up() ? "\"" + notice_text() + "\"" : "none") + " (" + std::to_string(seen_notices.size()) +
             " so far" + (seen_notices.empty() ? "" : ", the last \"" + seen_notices.back() + "\"") + ")";
    };
  }

  // "Uscita" and what must hold after it: the program ended, its port closed and unlocked.
  void exit_by_uscita(Script& s) {
    s.finally("Uscita", [] { return true; }, [this] { click("Cmd_uscita"); });
    s.finally("the program ended", [this] { return app->ended(); }, {}, 2000);
  }
  // `other_owner`: the process whose lock on the port must still stand, untouched.
  void expect_ended_cleanly(long other_owner = 0) {
    EXPECT_TRUE(app->ended());
    EXPECT_FALSE(app->face().main_window().isVisible());
    EXPECT_FALSE(holds_open(device_)) << "the port is closed";
    const long owner = lock_owner(device_);
    EXPECT_NE(owner, ::getpid()) << "our lock is left: " << lock_file_of(device_);
    if (other_owner != 0) {
      EXPECT_EQ(owner, other_owner) << lock_file_of(device_);
    }
  }

  test_support::TempFolder temp{"vlt_e2e_"};
  fs::path folder = temp.path();
  std::optional<vlt::qt::Application> app;
  std::vector<std::string> seen_notices;
  std::string device_;
};

}  // namespace vlt::e2e
