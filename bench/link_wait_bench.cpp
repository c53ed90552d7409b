// What the user feels of the link's waits: the CPU each kind of wait burns while nothing comes,
// against a busy-polling wait doing the same reads; how soon a reply byte takes effect once it has
// arrived; where the time of a connect goes. Real port adapter, real time, simulated unit.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "link/link.h"
#include "qt/application.h"
#include "test_support/qt/events.h"
#include "qt/qt_clock.h"
#include "qt/qt_serial_port.h"

namespace {

using namespace vlt;

constexpr int kWindowMs = 10000;

double cpu_ms() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The simulated unit on a terminal, for as long as the object lives.
struct Unit {
  explicit Unit(const QStringList& args) {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    const auto tool = self.parent_path().parent_path() / "tools" / "fake_peripheral";
    process.start(QString::fromStdString(tool.string()), args);
    if (!process.waitForStarted(5000) || !process.waitForReadyRead(5000)) {
      std::fprintf(stderr, "cannot start %s\n", tool.c_str());
      std::exit(1);
    }
    pty = process.readLine().trimmed().toStdString();
  }
  ~Unit() {
    process.kill();
    process.waitForFinished(2000);
  }
  QProcess process;
  std::string pty;
};

// The wait of the original design: take whatever events are there and read again at once.
class BusyPump final : public EventPump {
 public:
  bool pump() override {
    if (ending_) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return !ending_;
  }
  bool ending() const override { return ending_; }
  void request_exit() { ending_ = true; }

 private:
  bool ending_ = false;
};

enum class PumpKind { blocking, busy };

// Counts how often a wait came back to look at the port.
class CountedPump final : public EventPump {
 public:
  explicit CountedPump(EventPump& inner) : inner_(inner) {}
  bool pump() override {
    ++turns;
    return inner_.pump();
  }
  bool ending() const override { return inner_.ending(); }
  long long turns = 0;

 private:
  EventPump& inner_;
};

// One window, port, clock and pump with the link between them.
struct Rig {
  Rig(const std::string& pty, PumpKind kind)
      : pump(kind == PumpKind::busy ? static_cast<EventPump&>(busy) : blocking),
        port({pty, "", "", "", "", "", "", ""}) {
    link::LinkHooks h;
    h.my_message = [this](const std::string& t) {
      ++notices;
      if (print_notices) std::printf("  notice: %s\n", t.c_str());
    };
    h.show_popup = [this] {
      effect_ns = since.nsecsElapsed();
      effect_arrival_ns = arrival_ns;  // later keep-alive bytes must not move it
      popup = true;
    };
    h.hide_popup = [this] { popup = false; };
    h.popup_shown = [this] { return popup; };
    h.create_pack = [this] {
      w.errore_pack = 0;
      w.last_good_pack.assign(57, 0x55);
      w.last_good_pack[0] = 0x0A;  // a packet opens with 0x0A "P"
      w.last_good_pack[1] = 0x50;
    };
    h.open_command = [] {};
    port.on_ready_read = [this] {
      arrival_ns = since.nsecsElapsed();
      ++arrivals;
    };
    link_ = std::make_unique<link::Link>(w, clock, pump, port, link::AccessCodes{}, h);
    since.start();
  }
  void request_exit() {
    blocking.request_exit();
    busy.request_exit();
  }
  // Real time passes between the user's clicks; the event loop idles as the program's own does,
  // whatever pump the link's waits turn.
  void run_for(int ms) { test_support::run_for(ms, pump); }
  qt::QtClock clock;
  qt::QtEventPump blocking;
  BusyPump busy;
  CountedPump pump;
  link::MainControls w{clock};
  qt::QtSerialPort port;
  std::unique_ptr<link::Link> link_;
  QElapsedTimer since;
  qint64 arrival_ns = 0, effect_ns = 0, effect_arrival_ns = 0;
  int arrivals = 0;
  int notices = 0;
  bool print_notices = true;
  bool popup = false;
};

void report(const char* what, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  std::printf("%s: n=%zu  median %.0f us  mean %.0f us  max %.0f us\n", what, us.size(), us[us.size() / 2],
              sum / static_cast<double>(us.size()), us.back());
}

// One kind of wait kept going for the whole window: the unit's faults and what the user does
// again whenever a wait has ended on its own.
struct WaitScenario {
  const char* name;
  QStringList unit_args;
  bool connect_first;                // the window starts on a live link
  std::function<void(Rig&)> step;    // runs until something ended; called again at once
  const char* defined_as;
};

struct WaitFigure {
  double cpu_ms;
  double wall_ms;
  long long turns;  // times a wait looked at the port
  int notices;      // waits that ended by their limit
};

WaitFigure run_wait(const WaitScenario& s, PumpKind kind) {
  Unit unit(s.unit_args);
  Rig rig(unit.pty, kind);
  rig.print_notices = false;
  if (s.connect_first) {
    rig.link_->cmd_connessione_Click();
    if (rig.w.stato != link::kConnessa) {
      std::fprintf(stderr, "%s: no link to start from (stato %s)\n", s.name, rig.w.stato.c_str());
      std::exit(1);
    }
  }
  WaitFigure f{};
  const int notices0 = rig.notices;
  const long long turns0 = rig.pump.turns;
  QTimer stop;
  stop.setSingleShot(true);
  stop.setTimerType(Qt::PreciseTimer);
  QElapsedTimer wall;
  double cpu0 = 0;
  bool over = false;
  // Taken inside whatever wait runs at that moment, then every wait unwinds.
  QObject::connect(&stop, &QTimer::timeout, [&] {
    f.cpu_ms = cpu_ms() - cpu0;
    f.wall_ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    f.turns = rig.pump.turns - turns0;
    over = true;
    rig.request_exit();
  });
  cpu0 = cpu_ms();
  wall.start();
  stop.start(kWindowMs);
  while (!over) s.step(rig);
  f.notices = rig.notices - notices0;
  return f;
}

void wait_cpu() {
  const std::vector<WaitScenario> scenarios = {
      {"identification", {"--silent", "ident"}, false,
       [](Rig& r) { r.link_->cmd_connessione_Click(); },
       "one \"Connetti\" against a unit that never answers: one wait for the whole window, the "
       "access code sent every 500 ms"},
      {"record", {"--silent", "record"}, false,
       [](Rig& r) { r.link_->cmd_connessione_Click(); },
       "\"Connetti\" again as soon as each attempt fails, against a unit that identifies itself but "
       "never sends the record: 0.5 s identification + 2 s record wait (its limit) per attempt, "
       "about 8 s of the 10 s in the record wait"},
  };
  // The keep-alive and the programming answer do not wait: their exchange stays open while the
  // program idles in its event loop, which app_bench's idle rows measure.
  std::printf("CPU of each kind of wait over %d ms (this process only; the unit is another)\n", kWindowMs);
  std::printf("  %-15s %12s %10s %12s %10s %9s %7s\n", "wait", "blocking ms", "turns", "busy-poll ms", "turns",
              "ratio", "limits");
  for (const WaitScenario& s : scenarios) {
    const WaitFigure b = run_wait(s, PumpKind::blocking);
    const WaitFigure p = run_wait(s, PumpKind::busy);
    std::printf("  %-15s %12.1f %10lld %12.1f %10lld %9.5f %3d/%d\n", s.name, b.cpu_ms, b.turns, p.cpu_ms, p.turns,
                b.cpu_ms / p.cpu_ms, b.notices, p.notices);
    std::printf("WAIT %s blocking_cpu_ms=%.1f busy_cpu_ms=%.1f ratio=%.5f wall_ms=%.0f\n", s.name, b.cpu_ms,
                p.cpu_ms, b.cpu_ms / p.cpu_ms, b.wall_ms);
  }
  std::printf("  turns: times a wait came back to read the port; limits: waits ended by their own limit\n");
  for (const WaitScenario& s : scenarios) std::printf("  %s: %s\n", s.name, s.defined_as);
}

void identification_latency() {
  // From a file, so that the command ends right at the accepted identification.
  Unit unit({});
  Rig rig(unit.pty, PumpKind::blocking);
  rig.w.Chk_load_conf.value = 0;
  std::vector<double> us;
  for (int i = 0; i < 20; ++i) {
    rig.link_->cmd_connessione_Click();
    const qint64 done = rig.since.nsecsElapsed();
    if (rig.w.stato == link::kConnessa) us.push_back(static_cast<double>(done - rig.arrival_ns) / 1e3);
    rig.link_->Cmd_disconnessione_Click();
    rig.run_for(20);
  }
  report("identification byte arrived -> link up", us);
}

void programming_latency() {
  Unit unit({});
  Rig rig(unit.pty, PumpKind::blocking);
  rig.link_->cmd_connessione_Click();
  std::vector<double> us;
  for (int i = 0; i < 3; ++i) {
    rig.link_->cmd_programma_Click();
    rig.run_for(3700);
    us.push_back(static_cast<double>(rig.effect_ns - rig.effect_arrival_ns) / 1e3);
  }
  report("programming answer arrived -> popup shown", us);
}

// Where the time from "Connetti" to the live link goes, phase by phase, medians over a few
// connects. The unit paces what it sends at 9600 baud; the pseudo-terminal carries what the host
// sends at once.
void connect_phases() {
  Unit unit({});
  Rig rig(unit.pty, PumpKind::blocking);
  struct Marks {
    qint64 click = 0, code = 0, ident = 0, last_byte = 0, up = 0;
  } m;
  const auto code_tick = rig.w.Timer_con.on_tick;
  rig.w.Timer_con.on_tick = [&] {
    if (m.code == 0) m.code = rig.since.nsecsElapsed();
    code_tick();
  };
  std::vector<std::vector<double>> ms(5);
  for (int i = 0; i < 10; ++i) {
    m = {};
    const auto ready = rig.port.on_ready_read;
    rig.port.on_ready_read = [&] {
      ready();
      if (m.code != 0 && m.ident == 0) m.ident = rig.arrival_ns;
      m.last_byte = rig.arrival_ns;
    };
    m.click = rig.since.nsecsElapsed();
    rig.link_->cmd_connessione_Click();
    m.up = rig.since.nsecsElapsed();
    rig.port.on_ready_read = ready;
    if (rig.w.stato != link::kConnessa) continue;
    // No keep-alive has gone out yet, so nothing is left on the line for the next connect.
    rig.link_->Cmd_disconnessione_Click();
    rig.run_for(100);
    const auto d = [](qint64 a, qint64 b) { return static_cast<double>(b - a) / 1e6; };
    ms[0].push_back(d(m.click, m.code));
    ms[1].push_back(d(m.code, m.ident));
    ms[2].push_back(d(m.ident, m.last_byte));
    ms[3].push_back(d(m.last_byte, m.up));
    ms[4].push_back(d(m.click, m.up));
  }
  const char* names[] = {"click -> first access code sent", "access code sent -> identification read",
                         "identification read -> last record byte read", "last record byte -> link up",
                         "click -> link up"};
  const char* keys[] = {"to_code", "to_ident", "to_last_byte", "settle", "total"};
  std::printf("connect phases, core link on the real port adapter (n=%zu, median (min .. max)):\n", ms[4].size());
  for (std::size_t i = 0; i < ms.size(); ++i) {
    if (ms[i].empty()) return;
    std::sort(ms[i].begin(), ms[i].end());
    const double med = ms[i][ms[i].size() / 2];
    std::printf("  %-45s %8.2f ms  (%.2f .. %.2f)\n", names[i], med, ms[i].front(), ms[i].back());
    std::printf("PHASE %s=%.2f\n", keys[i], med);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  wait_cpu();
  identification_latency();
  programming_latency();
  connect_phases();
  return 0;
}
