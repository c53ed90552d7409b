// The real program trying to connect with long access codes, as a settings file may hold them, to
// a unit that never answers, on a line that takes only RATE bytes a second (a 9600-baud line takes
// 960; 0: nothing at all): reports how the program's memory and what it holds back for the line
// grow while the code goes out every 500 ms.
//
//   write_soak [SECONDS] [CODE_LENGTH] [RATE]   defaults: 600 s, 10000 characters, 960
//
// The line is a pseudo-terminal whose unit end this process reads at the rate; its own buffer
// fills first, as a real adapter's would. Offscreen platform.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "qt/application.h"
#include "test_support/qt/events.h"
#include "soak.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  const std::size_t length = argc > 2 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[2]))) : 10000;
  const long long rate = argc > 3 ? std::max(0, std::atoi(argv[3])) : 960;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);

  const vlt::bench::Terminal terminal;
  if (!terminal.ok()) return 2;
  const int master = terminal.master;
  const std::string& slave_name = terminal.slave_name;

  QTemporaryDir folder;
  const QString settings = folder.filePath(QStringLiteral("settings.ini"));
  std::ofstream(settings.toStdString()) << "[access]\ncurrent=" << std::string(length, 'k') << "\n[ports]\ncom1="
                                        << slave_name << "\n";
  vlt::qt::Application app(vlt::qt::ApplicationOptions{folder.path(), settings});
  app.start();
  if (auto* splash = app.face().splash()) {
    if (auto* ok = splash->findChild<QAbstractButton*>(QStringLiteral("Cmd_OK"))) ok->click();
  }
  // "Connetti" waits inside its click until the end, so everything from here on runs from timers,
  // which tick inside that wait, and "Uscita" ends it.
  vlt::bench::click(app, "cmd_connessione");
  vlt::bench::Rss before;
  QElapsedTimer clock;
  long long taken = 0;
  long peak_kb = 0;
  std::size_t peak_queued = 0;
  bool measuring = false;
  QTimer line;  // takes what the rate says is due, never more
  line.setTimerType(Qt::PreciseTimer);
  QObject::connect(&line, &QTimer::timeout, [&] {
    if (!measuring) return;
    char buf[4096];
    for (long long due = clock.elapsed() * rate / 1000 - taken; due > 0;) {
      const ssize_t n = read(master, buf, static_cast<std::size_t>(std::min<long long>(due, sizeof buf)));
      if (n <= 0) break;
      taken += n;
      due -= n;
    }
  });
  line.start(1);
  QTimer sample;
  QObject::connect(&sample, &QTimer::timeout, [&] {
    if (!measuring) return;
    peak_kb = std::max(peak_kb, vlt::bench::rss().now_kb);
    peak_queued = std::max(peak_queued, app.port().queued());
  });
  sample.start(100);
  // Settled once the first code is out.
  QTimer::singleShot(1000, [&] {
    if (!app.port().is_open()) {
      std::fprintf(stderr, "write_soak: the port did not open\n");
      std::exit(1);
    }
    before = vlt::bench::rss();
    peak_kb = before.now_kb;
    clock.start();
    measuring = true;
  });
  QTimer::singleShot(1000 + 1000 * seconds, [&] {
    measuring = false;
    peak_kb = std::max(peak_kb, vlt::bench::rss().now_kb);
    std::printf("access code of %zu characters every 500 ms for %d s, the line taking %lld bytes a second: %lld "
                "taken\n",
                length, seconds, rate, taken);
    std::printf("held back for the line: peak %zu bytes (bound %zu, or one code longer than it)\n", peak_queued,
                vlt::qt::QtSerialPort::kWriteQueued);
    std::printf("resident memory: %ld KiB before, peak %ld KiB: growth %ld KiB\n", before.now_kb, peak_kb,
                peak_kb - before.now_kb);
    std::printf("WRITESOAK seconds=%d length=%zu rate=%lld taken=%lld peak_queued=%zu before_kib=%ld peak_kib=%ld "
                "growth_kib=%ld\n",
                seconds, length, rate, taken, peak_queued, before.now_kb, peak_kb, peak_kb - before.now_kb);
    std::fflush(stdout);
    vlt::bench::click(app, "Cmd_uscita");
  });
  vlt::test_support::run_events_until([&] { return app.ended(); }, 1000 * seconds + 60000);
  return 0;
}
