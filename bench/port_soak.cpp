// The real program with its port open and unread (after "Disconnetti"), fed by a unit that keeps
// sending: reports how much the program's memory grows. The port stays open after the link ends,
// and nothing reads it until the next connect, so whatever arrives must not pile up.
//
//   port_soak [SECONDS] [BYTES_PER_SECOND] [BYTES_PER_WRITE]   defaults: 600 s, 960, 1
//
// The unit is served from this process on a pseudo-terminal: it answers the access code, the
// read request and the keep-alive as the simulated peripheral does, then, once the program has
// disconnected, keeps sending at the rate, BYTES_PER_WRITE bytes in each write (one byte a write
// is the worst case: every byte is an arrival of its own). Offscreen platform.

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "test_support/sim_peripheral.h"
#include "qt/application.h"
#include "soak.h"
#include "test_support/qt/events.h"

using vlt::bench::click;
using vlt::bench::rss;
using vlt::bench::Rss;

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 600;
  const int rate = argc > 2 ? std::atoi(argv[2]) : 960;
  const int per_write = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);

  const vlt::bench::Terminal terminal;
  if (!terminal.ok()) return 2;
  const int master = terminal.master;
  const std::string& slave_name = terminal.slave_name;

  vlt::link::sim::Peripheral unit("QX");
  bool streaming = false;
  long long fed = 0, refused = 0;
  auto send = [&](const std::string& bytes) {
    const ssize_t n = write(master, bytes.data(), bytes.size());
    if (n > 0) fed += n;
    if (n < static_cast<ssize_t>(bytes.size())) refused += static_cast<long long>(bytes.size()) - (n > 0 ? n : 0);
  };
  QSocketNotifier from_program(master, QSocketNotifier::Read);
  QObject::connect(&from_program, &QSocketNotifier::activated, [&] {
    char buf[512];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0 || streaming) return;
    for (const auto& chunk : unit.receive(std::string_view(buf, static_cast<std::size_t>(n))).chunks) {
      send(chunk.bytes);
    }
  });

  QTemporaryDir folder;
  const QString settings = folder.filePath(QStringLiteral("settings.ini"));
  std::ofstream(settings.toStdString()) << "[ports]\ncom1=" << slave_name << "\n";
  vlt::qt::Application app(vlt::qt::ApplicationOptions{folder.path(), settings});
  app.start();
  if (auto* splash = app.face().splash()) {
    if (auto* ok = splash->findChild<QAbstractButton*>(QStringLiteral("Cmd_OK"))) ok->click();
  }
  click(app, "cmd_connessione");
  if (!vlt::test_support::run_events_until([&] { return app.form().w.stato == "connessa"; }, 10000)) {
    std::fprintf(stderr, "port_soak: the link did not come up\n");
    return 1;
  }
  click(app, "Cmd_disconnessione");
  vlt::test_support::run_events_until([&] { return app.form().w.stato == "disconnessa"; }, 5000);
  streaming = true;
  vlt::test_support::run_events_until([] { return false; }, 1000);  // settle
  const Rss before = rss();

  // Each write goes out when the rate says it is due, so that the bytes arrive spread out as a
  // slow unit sends them, not piled into one read.
  const std::string piece(static_cast<std::size_t>(per_write), 'U');
  QElapsedTimer clock;
  clock.start();
  long long writes = 0;
  QTimer feed;
  feed.setTimerType(Qt::PreciseTimer);
  QObject::connect(&feed, &QTimer::timeout, [&] {
    const long long due = clock.elapsed() * rate / (1000LL * per_write);
    for (; writes < due; ++writes) send(piece);
  });
  feed.start(1);
  long peak_kb = before.now_kb;
  QTimer sample;
  QObject::connect(&sample, &QTimer::timeout, [&] { peak_kb = std::max(peak_kb, rss().now_kb); });
  sample.start(1000);
  vlt::test_support::run_events_until([&] { return clock.elapsed() >= 1000LL * seconds; }, 1000 * seconds + 5000);
  feed.stop();
  peak_kb = std::max(peak_kb, rss().now_kb);

  std::printf("fed %lld bytes in %d s at %d bytes a second, %d a write (%lld refused by the terminal)\n", fed,
              seconds, rate, per_write, refused);
  std::printf("resident memory: %ld KiB before, peak %ld KiB while fed: growth %ld KiB\n", before.now_kb, peak_kb,
              peak_kb - before.now_kb);
  std::printf("SOAK seconds=%d rate=%d per_write=%d fed=%lld before_kib=%ld peak_kib=%ld growth_kib=%ld\n", seconds, rate, per_write,
              fed, before.now_kb, peak_kb, peak_kb - before.now_kb);
  return 0;
}
