// The real program against a plain Qt window with the same widgets: time from the process's exec
// to the splash drawn and to the main window drawn after the splash's "OK", peak memory, CPU while
// idle (not connected, then connected to the simulated unit), and the time from the "Connetti"
// click to the live link against the least the protocol allows.
//
// The splash's "OK" is clicked two ways, each in processes of its own: 300 ms after the splash is
// drawn, as the quickest hand would, where the figure is what the user waits (the splash drawn,
// then from the click to the main window drawn); and the moment the splash is drawn, sooner than
// anyone could, where it is the time from exec.
//
// Every start is a process of its own (this program run again with --child), so each one pays
// for loading Qt as a user's start does. The platform is the caller's: offscreen, or an X server
// (Xvfb) through DISPLAY; scripts/bench.sh runs both. Medians over the repetitions.
//
//   app_bench [REPETITIONS]     default 7

#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTextStream>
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
#include "qt/main_window.h"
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
      // A hidden window drawn off screen (the program readies its main window so) is not drawn.
      if (!top->isVisible()) return false;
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

// CPU time this process has used so far, user and system, in ms.
double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

constexpr int kIdleMs = 10000;

// CPU used while the event loop runs idle for `ms`, blocking as the program's own does.
double idle_cpu_ms(int ms) {
  const double before = cpu_ms();
  run_ms(ms);
  return cpu_ms() - before;
}

QAbstractButton* button(QWidget* window, const char* name) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
  if (!b) {
    std::fprintf(stderr, "no button %s\n", name);
    std::exit(1);
  }
  return b;
}

// ---- the widget tree the plain window copies --------------------------------------------

// The standard Qt class a widget is: its own, or the nearest one it derives from.
QString qt_class(const QWidget* w) {
  for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
    const QString name = QString::fromLatin1(m->className());
    if (name.startsWith(QLatin1Char('Q')) && !name.contains(QLatin1Char(':'))) return name;
  }
  return QStringLiteral("QWidget");
}

// "QCheckBox:3,QComboBox:20,..." for every widget below `top`.
std::string class_counts(const QWidget* top) {
  std::map<QString, int> n;
  for (const QWidget* w : top->findChildren<QWidget*>()) ++n[qt_class(w)];
  std::string out;
  for (const auto& [name, count] : n) {
    if (!out.empty()) out += ',';
    out += name.toStdString();
    out += ':';
    out += std::to_string(count);
  }
  return out;
}

// One line per widget below `top`, parents before children: its class, its parent's line (-1 for
// the window), whether a list made it for itself (its edit field), its place, and whether it is
// the state label, which blinks.
QString describe_tree(const QWidget* top) {
  const QList<QWidget*> all = top->findChildren<QWidget*>();
  QString out;
  QTextStream ts(&out);
  for (const QWidget* w : all) {
    const qsizetype parent = w->parentWidget() == top ? -1 : all.indexOf(w->parentWidget());
    bool inner = false;
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
      inner = inner || qobject_cast<const QComboBox*>(p) != nullptr;
    const QRect g = w->geometry();
    ts << qt_class(w) << ' ' << parent << ' ' << (inner ? 1 : 0) << ' ' << g.x() << ' ' << g.y() << ' '
       << g.width() << ' ' << g.height() << ' ' << (w->objectName() == QLatin1String("Lbl_stato") ? 1 : 0) << '\n';
  }
  return out;
}

QWidget* plain_widget(const QString& cls, QWidget* parent, int i) {
  const QString text = QStringLiteral("Campo %1").arg(i);
  if (cls == QLatin1String("QLabel")) return new QLabel(text, parent);
  if (cls == QLatin1String("QLineEdit")) return new QLineEdit(text, parent);
  if (cls == QLatin1String("QGroupBox")) return new QGroupBox(text, parent);
  if (cls == QLatin1String("QRadioButton")) return new QRadioButton(text, parent);
  if (cls == QLatin1String("QCheckBox")) return new QCheckBox(text, parent);
  if (cls == QLatin1String("QPushButton")) return new QPushButton(text, parent);
  if (cls == QLatin1String("QComboBox")) {
    auto* c = new QComboBox(parent);
    c->setEditable(true);  // as the program's lists: it makes its own edit field
    c->addItems({text, text + QStringLiteral(" bis")});
    return c;
  }
  return new QWidget(parent);
}

// The same tree of standard widgets at the same places, with the default font and nothing bound.
// Returns the copy of the state label.
QWidget* build_plain(QWidget* window, const QString& description) {
  std::vector<QWidget*> made;
  QWidget* state = nullptr;
  int i = 0;
  for (const QString& line : description.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList f = line.split(QLatin1Char(' '));
    if (f.size() < 7) continue;
    const int parent = f[1].toInt();
    QWidget* under = parent < 0 ? window : made[static_cast<std::size_t>(parent)];
    QWidget* w = nullptr;
    if (f[2] == QLatin1String("0") && under) {
      w = plain_widget(f[0], under, i);
      w->setGeometry(f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt());
      if (f.size() > 7 && f[7] == QLatin1String("1")) state = w;
    }
    made.push_back(w);
    ++i;
  }
  return state;
}

// ---- the two kinds of child --------------------------------------------------------------

// The program as run_application builds it, started from `folder` with "com 1" at `pty`. The
// splash's "OK" is clicked `click_ms` after the splash has been drawn (0: at once, sooner than
// any hand could). Then, when `idle`, 10 s idle before and 10 s after a connect; then `connects`
// connects. `tree`, unless "-", receives the main window's widget tree.
int child_real(qint64 spawned, qint64 entered, const QString& pty, int click_ms, int connects, const QString& tree,
               bool idle, int argc, char** argv) {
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
  qint64 main_built = 0;
  program.face().on_main_window_built = [&main_built, inner = program.face().on_main_window_built](
                                            vlt::qt::MainWindow& w) {
    if (inner) inner(w);
    main_built = now_ns();
  };
  program.start();
  const qint64 started = now_ns();
  if (!program.face().splash()) return 1;
  const qint64 splash = painted.wait(program.face().splash(), 5000);
  if (click_ms > 0) run_ms(click_ms);
  const qint64 clicked = now_ns();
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
  if (tree != QLatin1String("-")) {
    QFile out(tree);
    if (!out.open(QIODevice::WriteOnly) || out.write(describe_tree(&main).toUtf8()) < 0) return 1;
  }

  double idle_off = 0, idle_on = 0;
  if (idle) {
    run_ms(1000);  // the notice-free window settles: its first refresh ticks set the fields
    idle_off = idle_cpu_ms(kIdleMs);
    button(&main, "cmd_connessione")->click();
    if (program.form().w.stato != vlt::link::kConnessa) {
      std::fprintf(stderr, "idle connect: stato %s\n", program.form().w.stato.c_str());
      return 1;
    }
    run_ms(1000);  // "attiva" shows at the refresh tick after "connessa"
    idle_on = idle_cpu_ms(kIdleMs);
    if (program.form().w.stato != vlt::link::kConnessa) {
      std::fprintf(stderr, "the link dropped while idle: stato %s\n", program.form().w.stato.c_str());
      return 1;
    }
    button(&main, "Cmd_disconnessione")->click();
    run_ms(100);
  }

  // What the message window says, for a connect that did not come up.
  const auto notice_text = [&program] {
    auto* text = program.face().message_window().findChild<QLabel*>(QStringLiteral("Lbl_mess"));
    return program.face().message_window().isVisible() && text ? text->text() : QStringLiteral("no notice");
  };
  std::string connect_ms;
  int failed = 0;
  for (int i = 0; i < connects; ++i) {
    // No keep-alive goes out between the link coming up and "Disconnetti", so no late answer is
    // left on the line for the next attempt.
    const qint64 t0 = now_ns();
    button(&main, "cmd_connessione")->click();
    const qint64 t1 = now_ns();
    if (program.form().w.stato != vlt::link::kConnessa) {
      // Counted and reported, not measured.
      std::fprintf(stderr, "connect %d failed after %.1f ms: stato %s, %s\n", i, ms_between(t0, t1),
                   program.form().w.stato.c_str(), qPrintable(notice_text()));
      ++failed;
      run_ms(3500);  // the notice goes; the unit forgets the attempt
      continue;
    }
    button(&main, "Cmd_disconnessione")->click();
    if (!connect_ms.empty()) connect_ms += ',';
    connect_ms += std::to_string(ms_between(t0, t1));
    run_ms(100);
  }
  if (connect_ms.empty()) connect_ms = "-";
  std::printf("RESULT kind=real platform=%s splash_ms=%.3f shown_ms=%.3f after_click_ms=%.3f shown_in_process_ms=%.3f "
              "widgets=%lld "
              "classes=%s width=%d height=%d rss_start_kb=%ld rss_connect_kb=%ld connect_ms=%s failed_connects=%d notice=%d "
              "idle_off_cpu_ms=%.3f idle_on_cpu_ms=%.3f to_main_ms=%.3f qt_ms=%.3f setup_ms=%.3f build_ms=%.3f "
              "start_ms=%.3f to_splash_ms=%.3f main_built_ms=%.3f after_ok_ms=%.3f\n",
              qPrintable(QGuiApplication::platformName()), ms_between(spawned, splash), ms_between(spawned, shown),
              ms_between(clicked, shown), ms_between(entered, shown), static_cast<long long>(widgets),
              class_counts(&main).c_str(), main.width(),
              main.height(), rss_start, peak_rss_kb(), connect_ms.c_str(), failed, notice ? 1 : 0, idle_off, idle_on,
              ms_between(spawned, entered), ms_between(entered, qt_up), ms_between(qt_up, built0),
              ms_between(built0, built), ms_between(built, started), ms_between(started, splash),
              main_built ? ms_between(splash, main_built) : -1.0, ms_between(splash, shown));
  return 0;
}

// The main window's tree of widgets as plain Qt widgets, in a plain window of the same size. `idle`:
// 0 none, 1 10 s idle, 2 10 s idle with the state label's copy hidden and shown every 500 ms, as
// the program's own blinks while not connected.
int child_plain(qint64 spawned, qint64 entered, const QString& tree, int width, int height, int idle, int argc,
                char** argv) {
  QApplication qapp(argc, argv);
  FirstPaint painted;
  QFile in(tree);
  if (!in.open(QIODevice::ReadOnly)) return 1;
  const QString description = QString::fromUtf8(in.readAll());
  QWidget window;
  window.setWindowTitle(QStringLiteral("Finestra"));
  window.setFixedSize(width, height);
  QWidget* state = build_plain(&window, description);
  window.show();
  const qint64 shown = painted.wait(&window, 5000);
  if (shown == 0) return 1;
  const long rss = peak_rss_kb();
  QTimer blink;
  blink.setTimerType(Qt::PreciseTimer);
  if (idle == 2) {
    if (!state) return 1;
    QObject::connect(&blink, &QTimer::timeout, [state] { state->setVisible(!state->isVisible()); });
    blink.start(500);
    run_ms(1000);
  }
  const double idle_cpu = idle ? idle_cpu_ms(kIdleMs) : 0;
  std::printf("RESULT kind=plain shown_ms=%.3f shown_in_process_ms=%.3f widgets=%lld classes=%s rss_start_kb=%ld "
              "idle_cpu_ms=%.3f\n",
              ms_between(spawned, shown), ms_between(entered, shown),
              static_cast<long long>(window.findChildren<QWidget*>().size()), class_counts(&window).c_str(), rss,
              idle_cpu);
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
  std::printf("  %-48s median %9.2f %s  (%.2f .. %.2f, n=%zu)\n", what, med, unit, s.min(), s.max(), s.v.size());
}

int parent(int repetitions) {
  // The caller's platform; offscreen when there is no X server to show windows on.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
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
  // The quickest hand: "OK" clicked this long after the splash is on the screen.
  constexpr int kClickMs = 300;
  const QString no_tree = QStringLiteral("-");

  // One of each first, unmeasured: it gives the plain window its tree and brings the libraries
  // into the page cache, so that no repetition pays for the disk.
  const QString tree = runtime.filePath(QStringLiteral("tree.txt"));
  // The program's child: "OK" `click_ms` after the splash, `connects` connects, 10 s idle each way
  // when `idle`, the widget tree into `into` unless "-".
  const auto run_real = [&pty](int click_ms, int connects, const QString& into, bool idle) {
    return run_child({QStringLiteral("real"), pty, QString::number(click_ms), QString::number(connects), into,
                      idle ? QStringLiteral("1") : QStringLiteral("0")});
  };
  const Result probe = run_real(0, 0, tree, false);
  const std::string platform = probe.at("platform");
  const QStringList plain_args{QStringLiteral("plain"), tree, QString::fromStdString(probe.at("width")),
                               QString::fromStdString(probe.at("height"))};
  const Result plain_probe = run_child(plain_args + QStringList{QStringLiteral("0")});

  Series splash, shown, shown_in, plain, plain_in, rss_start, rss_connect, rss_plain, connect, ratio_shown,
      ratio_splash, felt, ratio_felt, after_click;
  const char* steps[][2] = {{"to_main_ms", "exec -> main()"},
                            {"qt_ms", "QApplication built"},
                            {"setup_ms", "names, icon, settings file"},
                            {"build_ms", "Application built (models, small windows)"},
                            {"start_ms", "start(): the load, the splash built and shown"},
                            {"to_splash_ms", "-> splash drawn"},
                            {"main_built_ms", "splash drawn -> main window's widgets built"},
                            {"after_ok_ms", "splash drawn, \"OK\" at once -> main window drawn"}};
  std::map<std::string, Series> step_series;
  int notices = 0, failed_connects = 0;
  for (int i = 0; i < repetitions; ++i) {
    // Alternated, so that a slower moment of the machine falls on both kinds alike.
    const Result r = run_real(0, kConnects, no_tree, false);
    const Result h = run_real(kClickMs, 0, no_tree, false);
    const Result p = run_child(plain_args + QStringList{QStringLiteral("0")});
    // What the user waits for: the splash, then from the click to the main window; not the time
    // the splash stays up until the click.
    const double waited = num(h, "splash_ms") + num(h, "after_click_ms");
    felt.add(waited);
    ratio_felt.add(waited / num(p, "shown_ms"));
    after_click.add(num(h, "after_click_ms"));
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
    if (r.at("connect_ms") != "-")
      for (const QByteArray& c : QByteArray::fromStdString(r.at("connect_ms")).split(',')) connect.add(c.toDouble());
    failed_connects += std::atoi(r.at("failed_connects").c_str());
    for (const auto& step : steps) step_series[step[0]].add(num(r, step[0]));
    notices += r.at("notice") == "1";
  }
  // Idle: 10 s each way in a few processes of each kind, alternated. A single window of 10 s varies
  // by up to 3x from one process to the next on a shared machine.
  constexpr int kIdleProcesses = 5;
  Series idle_off, idle_on, idle_still, idle_blink;
  for (int i = 0; i < kIdleProcesses; ++i) {
    const Result r = run_real(0, 0, no_tree, true);
    const Result p = run_child(plain_args + QStringList{QStringLiteral("1")});
    const Result b = run_child(plain_args + QStringList{QStringLiteral("2")});
    idle_off.add(num(r, "idle_off_cpu_ms"));
    idle_on.add(num(r, "idle_on_cpu_ms"));
    idle_still.add(num(p, "idle_cpu_ms"));
    idle_blink.add(num(b, "idle_cpu_ms"));
  }
  unit.kill();
  unit.waitForFinished(2000);

  const bool same = probe.at("classes") == plain_probe.at("classes");
  std::printf("start-up on %s, %d processes of each kind; plain window: %s standard widgets in %sx%s, %s\n",
              platform.c_str(), repetitions, plain_probe.at("widgets").c_str(), qPrintable(plain_args[2]),
              qPrintable(plain_args[3]), same ? "the program's classes and counts" : "OTHER CLASSES OR COUNTS");
  std::printf("  program: %s\n  plain:   %s\n", probe.at("classes").c_str(), plain_probe.at("classes").c_str());
  line("program: exec -> splash drawn", splash, "ms");
  line("program: exec -> main window drawn, \"OK\" at once", shown, "ms");
  std::printf("  \"OK\" clicked %d ms after the splash is drawn, the main window ready by then:\n", kClickMs);
  line("program: \"OK\" -> main window drawn", after_click, "ms");
  line("program: exec -> splash drawn + \"OK\" -> main window drawn", felt, "ms");
  line("program: main() -> main window drawn", shown_in, "ms");
  line("plain window: exec -> drawn", plain, "ms");
  line("plain window: main() -> drawn", plain_in, "ms");
  line("ratio splash / plain window", ratio_splash, "x");
  line("ratio main window / plain window, \"OK\" at once", ratio_shown, "x");
  line("ratio main window / plain window, \"OK\" by hand", ratio_felt, "x");
  std::printf("  where the program's time goes (medians of each step, so they need not add up):\n");
  for (const auto& step : steps) line(step[1], step_series[step[0]], "ms");
  if (notices) std::printf("  a notice window was up after start-up in %d of %d runs\n", notices, repetitions);
  std::printf("START platform=%s shown_ms=%.2f splash_ms=%.2f plain_ms=%.2f ratio=%.3f splash_ratio=%.3f widgets=%s "
              "plain_widgets=%s same_classes=%d click_ms=%d after_click_ms=%.2f felt_ms=%.2f felt_ratio=%.3f\n",
              platform.c_str(), shown.median(), splash.median(), plain.median(), ratio_shown.median(),
              ratio_splash.median(), probe.at("widgets").c_str(), plain_probe.at("widgets").c_str(), same ? 1 : 0,
              kClickMs, after_click.median(), felt.median(), ratio_felt.median());

  std::printf("peak memory (ru_maxrss):\n");
  line("program after start-up", rss_start, "MiB");
  line("program after start-up and a connect", rss_connect, "MiB");
  line("plain window after start-up", rss_plain, "MiB");
  const double ms = rss_start.median(), mc = rss_connect.median(), mp = rss_plain.median();
  std::printf("  ratios to the plain window: %.3f after start-up, %.3f after a connect\n", ms / mp, mc / mp);
  std::printf("MEMORY platform=%s start_mib=%.1f connect_mib=%.1f plain_mib=%.1f ratio_start=%.3f ratio_connect=%.3f\n",
              platform.c_str(), ms, mc, mp, ms / mp, mc / mp);

  // A share of one core over the 10 s.
  const double off = idle_off.median(), on = idle_on.median(), still = idle_still.median(),
               blinking = idle_blink.median();
  const auto pct = [](double cpu) { return cpu / kIdleMs * 100; };
  std::printf("CPU over %d s idle, main window shown, %d processes of each kind:\n", kIdleMs / 1000, kIdleProcesses);
  line("program, not connected (the state label blinks)", idle_off, "ms");
  line("program, connected (keep-alive every second)", idle_on, "ms");
  line("plain window", idle_still, "ms");
  line("plain window, its state label blinking", idle_blink, "ms");
  std::printf("  as a share of one core: %.3f %% not connected, %.3f %% connected, plain window %.3f %%, blinking "
              "%.3f %%\n",
              pct(off), pct(on), pct(still), pct(blinking));
  std::printf("IDLE platform=%s off_cpu_ms=%.2f on_cpu_ms=%.2f plain_cpu_ms=%.2f blink_cpu_ms=%.2f off_pct=%.3f "
              "on_pct=%.3f plain_pct=%.3f blink_pct=%.3f off_max_pct=%.3f off_ratio=%.3f\n",
              platform.c_str(), off, on, still, blinking, pct(off), pct(on), pct(still), pct(blinking),
              pct(idle_off.max()), off / blinking);

  // The unit can answer no sooner than this: the first access code goes out when the connect
  // timer first ticks, then every byte of the exchange crosses the line at 9600 baud, 8N1.
  constexpr double kFirstCodeMs = 500;
  constexpr int kBytes = 8 + 1 + 1 + 57;  // access code, identification, read request, record
  constexpr double kByteMs = 10.0 * 1000.0 / 9600.0;
  const double minimum = kFirstCodeMs + kBytes * kByteMs;
  if (connect.v.empty()) connect.add(0);
  const double took = connect.median();
  std::printf("connect: \"Connetti\" click -> stato \"connessa\", %d per process:\n", kConnects);
  if (failed_connects)
    std::printf("  %d of %d connects did not come up (see above); the figures are of the others\n", failed_connects,
                kConnects * repetitions);
  line("program", connect, "ms");
  std::printf("  protocol minimum: %.0f ms + %d bytes x %.4f ms = %.2f ms\n", kFirstCodeMs, kBytes, kByteMs, minimum);
  std::printf("  difference: %.2f ms, of which %d ms is the quiet time the link waits after the 57th byte\n",
              took - minimum, vlt::link::kRecordSettleMs);
  std::printf("  \"attiva\" shows at the refresh tick after \"connessa\", up to 500 ms later\n");
  std::printf("CONNECT platform=%s median_ms=%.2f minimum_ms=%.2f difference_ms=%.2f settle_ms=%d failed=%d\n",
              platform.c_str(), took, minimum, took - minimum, vlt::link::kRecordSettleMs, failed_connects);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const qint64 entered = now_ns();
  if (argc >= 4 && std::string(argv[1]) == "--child") {
    const qint64 spawned = std::atoll(argv[2]);
    const std::string kind = argv[3];
    if (kind == "real" && argc >= 9)
      return child_real(spawned, entered, argv[4], std::atoi(argv[5]), std::atoi(argv[6]),
                        QString::fromLocal8Bit(argv[7]), std::string(argv[8]) == "1", argc, argv);
    if (kind == "plain" && argc >= 8)
      return child_plain(spawned, entered, QString::fromLocal8Bit(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                         std::atoi(argv[7]), argc, argv);
    return 2;
  }
  QCoreApplication app(argc, argv);
  return parent(argc >= 2 ? std::max(1, std::atoi(argv[1])) : 7);
}
