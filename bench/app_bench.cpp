// The real program against a plain Qt window with as many widgets: time from process start to the
// first window drawn, peak memory after start-up and after a connect, and the time from the
// "Connetti" click to the live link against the least the protocol allows.
//
// Every start is a process of its own (this program run again with --child), so each one pays
// for loading Qt as a user's start does. Offscreen platform; medians over the repetitions.
//
//   app_bench [REPETITIONS]     default 7

#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "link/link.h"
#include "link/main_controls.h"
#include "netcodes/password.h"
#include "netcodes/table.h"
#include "qt/application.h"
#include "qt/pictures.h"

namespace {

// Monotonic and shared by every process of the machine, so a child can measure from the moment
// its parent started it.
qint64 now_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

double ms_between(qint64 a, qint64 b) { return static_cast<double>(b - a) / 1e6; }

long peak_rss_kb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

std::filesystem::path build_dir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
}

// When each top-level window has first been drawn: the moment the event loop comes back after the
// paint of its first exposure, so that every child widget has been painted too.
class FirstPaint : public QObject {
 public:
  FirstPaint() { qApp->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) {
      QWidget* top = static_cast<QWidget*>(o)->window();
      if (seen_.insert({top, 0}).second) {
        QTimer::singleShot(0, this, [this, top] {
          seen_[top] = now_ns();
          if (waiting_ == top && loop_) loop_->quit();
        });
      }
    }
    return false;
  }
  // The time `w` was first drawn, waiting for it when it is still to come; 0 on a time-out.
  qint64 wait(QWidget* w, int timeout_ms) {
    const auto it = seen_.find(w);
    if (it != seen_.end() && it->second != 0) return it->second;
    QEventLoop loop;
    loop_ = &loop;
    waiting_ = w;
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    loop.exec();
    loop_ = nullptr;
    waiting_ = nullptr;
    return seen_[w];
  }

 private:
  std::map<QWidget*, qint64> seen_;
  QEventLoop* loop_ = nullptr;
  QWidget* waiting_ = nullptr;
};

void run_ms(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QAbstractButton* button(QWidget* window, const char* name) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
  if (!b) {
    std::fprintf(stderr, "no button %s\n", name);
    std::exit(1);
  }
  return b;
}

// ---- the two kinds of child --------------------------------------------------------------

// The program as run_application builds it, started from `folder` with "com 1" at `pty`. The
// splash's "OK" is clicked as soon as the splash has been drawn; then `connects` connects.
int child_real(qint64 spawned, qint64 entered, const QString& pty, int connects, int argc, char** argv) {
  QApplication qapp(argc, argv);
  const qint64 qt_up = now_ns();
  QApplication::setOrganizationName(QStringLiteral("Dalventico"));
  QApplication::setApplicationName(QStringLiteral("configuratore"));
  QApplication::setWindowIcon(QIcon(vlt::qt::icon_picture(128)));
  FirstPaint painted;
  // The folder of a user who has set up a small installation and a password.
  QTemporaryDir folder;
  const QString settings = folder.filePath(QStringLiteral("settings.ini"));
  vlt::netcodes::TabellaCodiciRete table;
  table.codici_centrali[0] = {"Centrale Nord", "1200"};
  table.codici_periferiche[0][0] = {"Banca", "17"};
  const std::pair<QString, std::string> files[] = {
      {settings, "[ports]\ncom1=" + pty.toStdString() + "\n"},
      {folder.filePath(QStringLiteral("data.net")), vlt::netcodes::formato_data_net(table)},
      {folder.filePath(QStringLiteral("veltr.net")),
       vlt::netcodes::riga_password(*vlt::netcodes::codifica_password("segreto"))}};
  for (const auto& [path, bytes] : files) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0) return 1;
  }
  const qint64 built0 = now_ns();
  vlt::qt::Application program({folder.path(), settings});
  const qint64 built = now_ns();
  program.ask_password = [](const std::string&) { return std::string(); };
  program.start();
  const qint64 started = now_ns();
  if (!program.face().splash()) return 1;
  const qint64 splash = painted.wait(program.face().splash(), 5000);
  button(program.face().splash(), "Cmd_OK")->click();
  QWidget& main = program.face().main_window();
  const qint64 shown = painted.wait(&main, 5000);
  if (splash == 0 || shown == 0) {
    std::fprintf(stderr, "a window was never drawn\n");
    return 1;
  }
  const long rss_start = peak_rss_kb();
  const auto widgets = main.findChildren<QWidget*>().size();
  const bool notice = program.face().message_window().isVisible();
  if (notice) {
    if (auto* text = program.face().message_window().findChild<QLabel*>(QStringLiteral("Lbl_mess")))
      std::fprintf(stderr, "notice after start-up: %s\n", qPrintable(text->text()));
  }

  std::string connect_ms;
  for (int i = 0; i < connects; ++i) {
    // No keep-alive goes out between the link coming up and "Disconnetti", so no late answer is
    // left on the line for the next attempt.
    const qint64 t0 = now_ns();
    button(&main, "cmd_connessione")->click();
    const qint64 t1 = now_ns();
    if (program.form().w.stato != vlt::link::kConnessa) {
      std::fprintf(stderr, "connect %d: stato %s\n", i, program.form().w.stato.c_str());
      return 1;
    }
    button(&main, "Cmd_disconnessione")->click();
    if (i) connect_ms += ',';
    connect_ms += std::to_string(ms_between(t0, t1));
    run_ms(100);
  }
  std::printf("RESULT kind=real splash_ms=%.3f shown_ms=%.3f shown_in_process_ms=%.3f widgets=%lld width=%d height=%d "
              "rss_start_kb=%ld rss_connect_kb=%ld connect_ms=%s notice=%d to_main_ms=%.3f qt_ms=%.3f "
              "setup_ms=%.3f build_ms=%.3f start_ms=%.3f to_splash_ms=%.3f after_ok_ms=%.3f\n",
              ms_between(spawned, splash), ms_between(spawned, shown), ms_between(entered, shown),
              static_cast<long long>(widgets), main.width(), main.height(), rss_start, peak_rss_kb(),
              connect_ms.c_str(), notice ? 1 : 0, ms_between(spawned, entered), ms_between(entered, qt_up),
              ms_between(qt_up, built0), ms_between(built0, built), ms_between(built, started),
              ms_between(started, splash), ms_between(splash, shown));
  return 0;
}

// A window of `count` labels and line edits in rows, placed by hand as the program's own are.
int child_plain(qint64 spawned, qint64 entered, int count, int width, int height, int argc, char** argv) {
  QApplication qapp(argc, argv);
  FirstPaint painted;
  QWidget window;
  window.setWindowTitle(QStringLiteral("Finestra"));
  window.setFixedSize(width, height);
  const int cols = std::max(1, width / 110);
  for (int i = 0; i < count; ++i) {
    QWidget* w = i % 2 ? static_cast<QWidget*>(new QLineEdit(QString::number(i), &window))
                       : new QLabel(QStringLiteral("Campo %1").arg(i), &window);
    w->setGeometry(5 + (i % cols) * 110, 5 + (i / cols) * 24, 105, 21);
  }
  window.show();
  const qint64 shown = painted.wait(&window, 5000);
  if (shown == 0) return 1;
  std::printf("RESULT kind=plain shown_ms=%.3f shown_in_process_ms=%.3f widgets=%lld rss_start_kb=%ld\n",
              ms_between(spawned, shown), ms_between(entered, shown),
              static_cast<long long>(window.findChildren<QWidget*>().size()), peak_rss_kb());
  return 0;
}

// ---- the parent ----------------------------------------------------------------------------

using Result = std::map<std::string, std::string>;

Result run_child(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  const QString self = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe").string());
  QStringList all{QStringLiteral("--child"), QString::number(now_ns())};
  all << args;
  p.start(self, all);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) {
    std::fprintf(stderr, "child %s failed\n", qPrintable(args.join(' ')));
    std::exit(1);
  }
  Result r;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    if (!line.startsWith("RESULT ")) continue;
    for (const QByteArray& field : line.mid(7).split(' ')) {
      const auto eq = field.indexOf('=');
      if (eq > 0) r[field.left(eq).toStdString()] = field.mid(eq + 1).toStdString();
    }
  }
  return r;
}

double num(const Result& r, const char* key) { return std::atof(r.at(key).c_str()); }

struct Series {
  std::vector<double> v;
  void add(double x) { v.push_back(x); }
  double median() {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }
  double min() { return *std::min_element(v.begin(), v.end()); }
  double max() { return *std::max_element(v.begin(), v.end()); }
};

void line(const char* what, Series& s, const char* unit) {
  const double med = s.median();
  std::printf("  %-44s median %9.2f %s  (%.2f .. %.2f, n=%zu)\n", what, med, unit, s.min(), s.max(), s.v.size());
}

int parent(int repetitions) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir runtime;  // Qt wants a private runtime folder and complains on every start without one
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  QProcess unit;
  unit.start(QString::fromStdString((build_dir() / "tools" / "fake_peripheral").string()), {});
  if (!unit.waitForStarted(5000) || !unit.waitForReadyRead(5000)) {
    std::fprintf(stderr, "cannot start fake_peripheral\n");
    return 1;
  }
  const QString pty = QString::fromLatin1(unit.readLine().trimmed());
  constexpr int kConnects = 3;

  // One of each first, unmeasured: it sizes the plain window and brings the libraries into the
  // page cache, so that no repetition pays for the disk.
  const Result probe = run_child({QStringLiteral("real"), pty, QStringLiteral("0")});
  const QString count = QString::fromStdString(probe.at("widgets"));
  const QStringList plain_args{QStringLiteral("plain"), count, QString::fromStdString(probe.at("width")),
                               QString::fromStdString(probe.at("height"))};
  run_child(plain_args);

  Series splash, shown, shown_in, plain, plain_in, rss_start, rss_connect, rss_plain, connect, ratio_shown,
      ratio_splash;
  const char* steps[][2] = {{"to_main_ms", "process start -> main()"},
                            {"qt_ms", "QApplication built"},
                            {"setup_ms", "names, icon, settings file"},
                            {"build_ms", "Application built (every window)"},
                            {"start_ms", "start(): the main window's load"},
                            {"to_splash_ms", "-> splash drawn"},
                            {"after_ok_ms", "splash \"OK\" -> main window drawn"}};
  std::map<std::string, Series> step_series;
  int notices = 0;
  for (int i = 0; i < repetitions; ++i) {
    // Alternated, so that a slower moment of the machine falls on both kinds alike.
    const Result r = run_child({QStringLiteral("real"), pty, QString::number(kConnects)});
    const Result p = run_child(plain_args);
    splash.add(num(r, "splash_ms"));
    shown.add(num(r, "shown_ms"));
    shown_in.add(num(r, "shown_in_process_ms"));
    plain.add(num(p, "shown_ms"));
    plain_in.add(num(p, "shown_in_process_ms"));
    ratio_shown.add(num(r, "shown_ms") / num(p, "shown_ms"));
    ratio_splash.add(num(r, "splash_ms") / num(p, "shown_ms"));
    rss_start.add(num(r, "rss_start_kb") / 1024);
    rss_connect.add(num(r, "rss_connect_kb") / 1024);
    rss_plain.add(num(p, "rss_start_kb") / 1024);
    for (const QByteArray& c : QByteArray::fromStdString(r.at("connect_ms")).split(',')) connect.add(c.toDouble());
    for (const auto& step : steps) step_series[step[0]].add(num(r, step[0]));
    notices += r.at("notice") == "1";
  }
  unit.kill();
  unit.waitForFinished(2000);

  std::printf("start-up, %d processes of each kind, offscreen; plain window: %s labels and line edits in %sx%s\n",
              repetitions, qPrintable(count), qPrintable(plain_args[2]), qPrintable(plain_args[3]));
  line("program: process start -> splash drawn", splash, "ms");
  line("program: process start -> main window drawn", shown, "ms");
  line("program: main() -> main window drawn", shown_in, "ms");
  line("plain window: process start -> drawn", plain, "ms");
  line("plain window: main() -> drawn", plain_in, "ms");
  line("ratio main window / plain window", ratio_shown, "x");
  line("ratio splash / plain window", ratio_splash, "x");
  std::printf("  where the program's time goes (medians of each step, so they need not add up):\n");
  for (const auto& step : steps) line(step[1], step_series[step[0]], "ms");
  if (notices) std::printf("  a notice window was up after start-up in %d of %d runs\n", notices, repetitions);
  const double s_med = shown.median(), p_med = plain.median(), sp_med = splash.median();
  std::printf("START shown_ms=%.2f splash_ms=%.2f plain_ms=%.2f ratio=%.3f splash_ratio=%.3f widgets=%s\n", s_med,
              sp_med, p_med, ratio_shown.median(), ratio_splash.median(), qPrintable(count));

  std::printf("peak memory (ru_maxrss):\n");
  line("program after start-up", rss_start, "MiB");
  line("program after start-up and a connect", rss_connect, "MiB");
  line("plain window after start-up", rss_plain, "MiB");
  const double ms = rss_start.median(), mc = rss_connect.median(), mp = rss_plain.median();
  std::printf("  ratios to the plain window: %.3f after start-up, %.3f after a connect\n", ms / mp, mc / mp);
  std::printf("MEMORY start_mib=%.1f connect_mib=%.1f plain_mib=%.1f ratio_start=%.3f ratio_connect=%.3f\n", ms, mc,
              mp, ms / mp, mc / mp);

  // The unit can answer no sooner than this: the first access code goes out when the connect
  // timer first ticks, then every byte of the exchange crosses the line at 9600 baud, 8N1.
  constexpr double kFirstCodeMs = 500;
  constexpr int kBytes = 8 + 1 + 1 + 57;  // access code, identification, read request, record
  constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;
  const double minimum = kFirstCodeMs + kBytes * kByteMs;
  const double took = connect.median();
  std::printf("connect: \"Connetti\" click -> stato \"connessa\", %d per process:\n", kConnects);
  line("program", connect, "ms");
  std::printf("  protocol minimum: %.0f ms + %d bytes x %.4f ms = %.2f ms\n", kFirstCodeMs, kBytes, kByteMs, minimum);
  std::printf("  difference: %.2f ms, of which %d ms is the quiet time the link waits after the 57th byte\n",
              took - minimum, vlt::link::kRecordSettleMs);
  std::printf("CONNECT median_ms=%.2f minimum_ms=%.2f difference_ms=%.2f settle_ms=%d\n", took, minimum,
              took - minimum, vlt::link::kRecordSettleMs);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const qint64 entered = now_ns();
  if (argc >= 4 && std::string(argv[1]) == "--child") {
    const qint64 spawned = std::atoll(argv[2]);
    const std::string kind = argv[3];
    if (kind == "real" && argc >= 6) return child_real(spawned, entered, argv[4], std::atoi(argv[5]), argc, argv);
    if (kind == "plain" && argc >= 7)
      return child_plain(spawned, entered, std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]), argc, argv);
    return 2;
  }
  QCoreApplication app(argc, argv);
  return parent(argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7);
}
