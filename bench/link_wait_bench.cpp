// What the user feels of the link's waits: the CPU a wait burns while nothing comes, and how soon
// a reply byte takes effect once it has arrived. Real port adapter, real time, simulated unit.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "link/link.h"
#include "qt/qt_clock.h"
#include "qt/qt_serial_port.h"

namespace {

using namespace vlt;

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

// One window, port, clock and pump with the link between them.
struct Rig {
  explicit Rig(const std::string& pty) : port({pty, "", "", "", "", "", "", ""}) {
    link::LinkHooks h;
    h.my_message = [](const std::string& t) { std::printf("  notice: %s\n", t.c_str()); };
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
    port.on_ready_read = [this] { arrival_ns = since.nsecsElapsed(); };
    link_ = std::make_unique<link::Link>(w, clock, pump, port, link::AccessCodes{}, h);
    since.start();
  }
  void run_for(int ms) {
    bool done = false;
    QTimer t;
    t.setSingleShot(true);
    QObject::connect(&t, &QTimer::timeout, [&done] { done = true; });
    t.start(ms);
    while (!done && pump.pump()) {
    }
  }
  qt::QtClock clock;
  qt::QtEventPump pump;
  link::MainControls w{clock};
  qt::QtSerialPort port;
  std::unique_ptr<link::Link> link_;
  QElapsedTimer since;
  qint64 arrival_ns = 0, effect_ns = 0, effect_arrival_ns = 0;
  bool popup = false;
};

void report(const char* what, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double v : us) sum += v;
  std::printf("%s: n=%zu  median %.0f us  mean %.0f us  max %.0f us\n", what, us.size(), us[us.size() / 2],
              sum / static_cast<double>(us.size()), us.back());
}

void idle_wait_cpu() {
  Unit unit({"--silent", "ident"});
  Rig rig(unit.pty);
  QTimer stop;
  stop.setSingleShot(true);
  stop.setTimerType(Qt::PreciseTimer);
  QObject::connect(&stop, &QTimer::timeout, [&rig] { rig.pump.request_exit(); });
  QElapsedTimer wall;
  const double cpu0 = cpu_ms();
  wall.start();
  stop.start(10000);
  rig.link_->cmd_connessione_Click();  // waits for an identification that never comes
  const double cpu = cpu_ms() - cpu0;
  const double ms = static_cast<double>(wall.elapsed());
  std::printf("identification wait, no answer: %.0f ms wall, %.1f ms CPU (%.3f %% of one core)\n", ms, cpu,
              100.0 * cpu / ms);
}

void identification_latency() {
  // From a file, so that the command ends right at the accepted identification.
  Unit unit({});
  Rig rig(unit.pty);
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
  Rig rig(unit.pty);
  rig.link_->cmd_connessione_Click();
  std::vector<double> us;
  for (int i = 0; i < 3; ++i) {
    rig.link_->cmd_programma_Click();
    rig.run_for(3700);
    us.push_back(static_cast<double>(rig.effect_ns - rig.effect_arrival_ns) / 1e3);
  }
  report("programming answer arrived -> popup shown", us);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  idle_wait_cpu();
  identification_latency();
  programming_latency();
  return 0;
}
