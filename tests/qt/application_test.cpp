// The whole program as it runs: real timers, the real serial port on a pseudo-terminal whose other
// end the test holds, the real prompts and dialogs, in a folder and with settings of its own.

#include <fcntl.h>
#include <unistd.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "../file_states.h"
#include "qt/application.h"
#include "test_support/qt/events.h"
#include "qt_program.h"

namespace vlt::qt {
namespace {

using test_support::run_events_until;

namespace fs = std::filesystem;
using testing_support::read_file;
using testing_support::TempFolder;
using testing_support::write_file;

// The peripheral's end of a pseudo-terminal; the program opens the other end as "com 1".
class Terminal {
 public:
  Terminal() {
    fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd_ >= 0 && ::grantpt(fd_) == 0 && ::unlockpt(fd_) == 0) path_ = ::ptsname(fd_);
  }
  ~Terminal() {
    if (fd_ >= 0) ::close(fd_);
  }
  const std::string& path() const { return path_; }
  // Everything the program wrote so far; false once the program has closed its end.
  bool read(std::string& into) {
    char buf[256];
    for (;;) {
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) {
        into.append(buf, static_cast<std::size_t>(n));
        continue;
      }
      return !(n < 0 && errno == EIO);
    }
  }

 private:
  int fd_ = -1;
  std::string path_;
};

class Running : public ::testing::Test {
 protected:
  Running() {
    write_file(folder / "settings.ini", "[ports]\ncom1=" + terminal.path() + "\n");
    write_file(folder / "veltr.net",
               netcodes::riga_password(*netcodes::codifica_password("segreto")));
  }
  ~Running() override {
    app.reset();
  }

  Application& start() {
    app.emplace(ApplicationOptions{QString::fromStdString(folder.string()),
                                   QString::fromStdString((folder / "settings.ini").string())});
    app->start();
    return *app;
  }
  void press_splash_ok() {
    ASSERT_NE(app->face().splash(), nullptr);
    QTest::mouseClick(app->face().splash()->findChild<QPushButton*>(QStringLiteral("Cmd_OK")),
                      Qt::LeftButton);
  }
  template <class W>
  W* find(const char* name) {
    return app->face().main_window().findChild<W*>(QString::fromLatin1(name));
  }
  // Runs `answer` on the next modal dialog of type D as soon as it is up.
  template <class D>
  void when_dialog(std::function<void(D&)> answer) {
    QTimer::singleShot(0, [answer] {
      QTRY_VERIFY(qobject_cast<D*>(QApplication::activeModalWidget()) != nullptr);
      answer(*qobject_cast<D*>(QApplication::activeModalWidget()));
    });
  }

  TempFolder temp{"vlt_app_"};
  fs::path folder = temp.path();
  Terminal terminal;
  std::optional<Application> app;
};

TEST_F(Running, StartsWithTheSplashThenTheMainWindowWithItsStateBlinking) {
  ASSERT_FALSE(terminal.path().empty());
  Application& a = start();
  EXPECT_EQ(a.settings().ports[0], terminal.path());
  ASSERT_NE(a.face().splash(), nullptr);
  EXPECT_TRUE(a.face().splash()->isVisible());
  EXPECT_FALSE(a.face().main_window().isVisible());
  EXPECT_EQ(find<QComboBox>("Cmb_com")->count(), 8);
  press_splash_ok();
  EXPECT_TRUE(a.face().main_window().isVisible());

  // The refresh timer runs on real time and the widgets follow it with no user action.
  auto* label = find<QLabel>("Lbl_stato");
  EXPECT_TRUE(run_events_until([label] { return !label->isVisible(); }, 1500));
  EXPECT_TRUE(run_events_until([label] { return label->isVisible(); }, 1500));
  EXPECT_EQ(label->text(), QStringLiteral("non attiva"));
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

// Idle, only the refresh tick changes the models, so the widgets are brought up to date once a
// tick, not each time the event loop wakes (the label's repaint, the display's answers).
TEST_F(Running, IdleTheWidgetsAreRefreshedOncePerTick) {
  Application& a = start();
  press_splash_ok();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&a.face().main_window()));
  int ticks = 0, refreshes = 0;
  auto tick = std::move(a.form().w.Tmr_main.on_tick);
  a.form().w.Tmr_main.on_tick = [&] {
    ++ticks;
    tick();
  };
  Binding counter(a.face().hub());
  counter.bind_after([&] { ++refreshes; });
  refreshes = 0;
  // Counted against the ticks seen, not against time, so that a slow machine's late or
  // bunched ticks change nothing: one refresh each, and at most one more.
  ASSERT_TRUE(run_events_until([&] { return ticks >= 4 && refreshes >= ticks; }, 10000));
  run_events_until([] { return false; }, 150);  // wake-ups between ticks, if any, refresh here
  ASSERT_TRUE(run_events_until([&] { return refreshes >= ticks; }, 2000));  // a tick in those 150 ms
  EXPECT_GE(refreshes, ticks);
  EXPECT_LE(refreshes, ticks + 1) << "refreshed at wake-ups that changed nothing (" << ticks << " ticks)";
  EXPECT_EQ(find<QLabel>("Lbl_stato")->isVisible(), a.form().w.Lbl_stato.visible)
      << "the tick's blink did not reach the label";
}

// "Uscita" while the connect attempt waits for a peripheral that never answers: the program ends
// there and then, with its end of the line closed.
TEST_F(Running, UscitaEndsTheProgramDuringAConnectAttempt) {
  Application& a = start();
  press_splash_ok();
  // "Connetti" waits inside its click; what the user does meanwhile arrives as events.
  std::string sent;
  bool pressed_inside = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    terminal.read(sent);
    if (sent.find("kimbal47") == std::string::npos || pressed_inside) return;
    pressed_inside = true;
    EXPECT_EQ(a.form().w.stato, "attesa");
    QTest::mouseClick(find<QPushButton>("Cmd_uscita"), Qt::LeftButton);
  });
  poll.start(20);
  QElapsedTimer took;
  took.start();
  QTest::mouseClick(find<QPushButton>("cmd_connessione"), Qt::LeftButton);
  poll.stop();

  EXPECT_TRUE(pressed_inside);
  EXPECT_LT(took.elapsed(), 3000) << "the wait ended with the program";
  EXPECT_TRUE(a.ended());
  EXPECT_FALSE(terminal.read(sent)) << "the port is closed";
  EXPECT_FALSE(a.face().main_window().isVisible());
}

// The masked prompt titled "VELTRANIS" guards the editor: a wrong answer is a notice, the right
// one shows "Dati di base", and Cancel is an empty answer.
TEST_F(Running, GestioneReteWithTheRealPrompt) {
  Application& a = start();
  press_splash_ok();
  auto* gestione = find<QPushButton>("Cmd_dati_base");
  for (const char* answer : {"sbagliata", "", "segreto"}) {
    SCOPED_TRACE(answer);
    when_dialog<QInputDialog>([answer](QInputDialog& dlg) {
      EXPECT_EQ(dlg.windowTitle(), QStringLiteral("VELTRANIS"));
      EXPECT_EQ(dlg.labelText(), QStringLiteral("Inserisci la password"));
      EXPECT_EQ(dlg.textEchoMode(), QLineEdit::Password);
      EXPECT_EQ(dlg.textValue(), QString());
      auto* field = dlg.findChild<QLineEdit*>();
      ASSERT_NE(field, nullptr);
      if (*answer == '\0') {
        QTest::keyClicks(field, QStringLiteral("segreto"));
        dlg.reject();  // typed, then cancelled: the answer is empty
      } else {
        QTest::keyClicks(field, QString::fromLatin1(answer));
        QTest::keyClick(field, Qt::Key_Return);
      }
    });
    QTest::mouseClick(gestione, Qt::LeftButton);
    const bool right = std::string(answer) == "segreto";
    EXPECT_EQ(a.face().editor() != nullptr && a.face().editor()->isVisible(), right);
    if (!right) {
      EXPECT_TRUE(a.face().message_window().isVisible());
      EXPECT_EQ(a.face().message_window().findChild<QLabel*>(QStringLiteral("Lbl_mess"))->text(),
                QStringLiteral("Password errata !"));
    }
  }
}

// The open dialog offers the configuration files first and all files second; a cancel ends the
// command without a notice.
TEST_F(Running, OpenDialogFiltersAndCancel) {
  Application& a = start();
  press_splash_ok();
  run_events_until([&a] { return !a.face().message_window().isVisible(); }, 3500);
  QStringList filters;
  QString chosen;
  when_dialog<QFileDialog>([&](QFileDialog& dlg) {
    filters = dlg.nameFilters();
    chosen = dlg.selectedNameFilter();
    EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptOpen);
    dlg.reject();
  });
  QTest::mouseClick(find<QPushButton>("Cmd_open_report"), Qt::LeftButton);
  EXPECT_EQ(filters, (QStringList{QStringLiteral("File configurazione (*.cnf)"),
                                  QStringLiteral("Tutti i file (*.*)")}));
  EXPECT_EQ(chosen, QStringLiteral("File configurazione (*.cnf)"));
  EXPECT_FALSE(a.face().message_window().isVisible());
  EXPECT_EQ(a.form().w.Cmb_protocollo.list_count(), 6);
  EXPECT_EQ(find<QComboBox>("Cmb_protocollo")->count(), 6);
}

// The user's settings file, at its place under XDG_CONFIG_HOME, found as something that is not a
// file: start-up neither waits on it nor writes over it, runs on the defaults and says so once the
// main window shows. Without HOME it starts the same. A missing file is written with the defaults.
TEST_F(Running, ASettingsFileThatIsNoFileGivesTheDefaultsAndANoticeAtStartUp) {
  const fs::path conf = folder / "conf";
  const fs::path file = conf / "Dalventico" / "configuratore.ini";
  const std::string notice_start = "Impossibile leggere " + file.string() + ": ";
  const std::string notice_end = "; si usano le impostazioni predefinite.";
  struct Case {
    const char* what;
    bool home;
    std::function<void()> make;
    std::string notice;  // empty: none
    const char* kind_after;
  };
  const Case cases[] = {
      {"a FIFO", true, [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       notice_start + "non \xE8 un file ordinario" + notice_end, "fifo"},
      {"a FIFO, HOME unset", false, [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
       notice_start + "non \xE8 un file ordinario" + notice_end, "fifo"},
      {"a folder, HOME unset", false, [&] { fs::create_directory(file); },
       notice_start + "\xE8 una cartella" + notice_end, "folder"},
      {"missing, HOME unset", false, [] {}, "", "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(conf);
    fs::create_directories(file.parent_path());
    c.make();
    testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", conf.c_str());
    testing_support::ScopedEnv home("HOME", c.home ? qgetenv("HOME").constData() : nullptr);

    // Should start-up wait on the FIFO, a writer comes after a minute and lets it go on, and the
    // case fails.
    std::mutex m;
    std::condition_variable cv;
    bool started = false, waited = false;
    std::thread watchdog([&] {
      std::unique_lock lock(m);
      for (auto limit = std::chrono::seconds(60); !cv.wait_for(lock, limit, [&] { return started; });
           limit = std::chrono::seconds(1)) {
        waited = true;
        const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      }
    });
    app.emplace(ApplicationOptions{QString::fromStdString(folder.string()), QString()});
    app->start();
    {
      std::lock_guard lock(m);
      started = true;
    }
    cv.notify_one();
    watchdog.join();
    EXPECT_FALSE(waited) << "start-up waited on the settings file";

    EXPECT_EQ(app->settings().codes.attuale, "kimbal47");
    EXPECT_EQ(app->settings().ports[0], "/dev/ttyUSB0");
    press_splash_ok();
    auto& notice = app->face().message_window();
    EXPECT_EQ(notice.isVisible(), !c.notice.empty());
    if (!c.notice.empty()) {
      EXPECT_EQ(notice.findChild<QLabel*>(QStringLiteral("Lbl_mess"))->text().toStdString(),
                QString::fromLatin1(c.notice).toStdString());
    }
    EXPECT_EQ(file_states::seen(file.string()).kind, c.kind_after) << "left as it was";
    app.reset();
  }
  fs::remove_all(conf);
}

TEST(NameFilters, FromTheCommandsFilterText) {
  EXPECT_EQ(name_filters("File configurazione (*.cnf)|*.cnf|Tutti i file (*.*)|*.*|"),
            (QStringList{QStringLiteral("File configurazione (*.cnf)"),
                         QStringLiteral("Tutti i file (*.*)")}));
  EXPECT_EQ(name_filters("Testi|*.txt|"), QStringList{QStringLiteral("Testi (*.txt)")});
  EXPECT_EQ(name_filters(""), QStringList{});
}

}  // namespace
}  // namespace vlt::qt
