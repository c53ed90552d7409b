// Renders the windows of the real program to PNG files: the splash, the main window before it is
// connected, the editor "Dati di base" with a few stations typed in, and the main window connected
// to a peripheral and showing its configuration. scripts/screenshots.sh gives it the peripheral on a pseudo-terminal.
//
//   vlt_screenshots OUT_DIR WORK_DIR SETTINGS_FILE   the four pictures
//   vlt_screenshots --icon FILE.png                   the program's icon
//   vlt_screenshots --pictures DIR                    the windows' pictures at the size they show

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "qt/application.h"
#include "test_support/qt/events.h"
#include "qt/pictures.h"

namespace {

using vlt::qt::Application;

using vlt::test_support::run_events_until;

bool save(QWidget& w, const QString& path) {
  const bool ok = w.grab().save(path, "PNG");
  std::fprintf(stderr, "%s %s\n", ok ? "wrote" : "could not write", qPrintable(path));
  return ok;
}

void click(QWidget& window, const char* name) {
  if (auto* b = window.findChild<QPushButton*>(QString::fromLatin1(name))) b->click();
}

int shoot(const QString& out, const QString& work, const QString& settings) {
  Application app({work, settings});
  app.ask_password = [](const std::string&) { return std::string(); };  // no password yet
  app.start();
  QDir().mkpath(out);
  bool ok = run_events_until([&] { return app.face().splash() && app.face().splash()->isVisible(); }, 2000);
  ok = ok && save(*app.face().splash(), out + QStringLiteral("/splash.png"));
  click(*app.face().splash(), "Cmd_OK");

  // Not connected yet: the commands of a live link are drawn disabled, those without one enabled.
  auto* stato = app.face().main_window().findChild<QLabel*>(QStringLiteral("Lbl_stato"));
  ok = ok && run_events_until([&] {
         return stato->isVisible() && stato->text() == QStringLiteral("non attiva");
       }, 3000);
  ok = ok && save(app.face().main_window(), out + QStringLiteral("/main-window-disconnected.png"));

  // The editor, with the stations of a small installation typed in, then "OK" writes data.net.
  click(app.face().main_window(), "Cmd_dati_base");
  ok = ok && run_events_until([&] { return app.face().editor() && app.face().editor()->isVisible(); }, 2000);
  if (ok) {
    vlt::netcodes::Form_dati& ed = app.form().directory.editor();
    const char* centrali[] = {"Centrale Nord", "Centrale Sud", "Vigilanza Est", "Ponte radio 4"};
    for (std::size_t c = 0; c < std::size(centrali); ++c) {
      ed.Txt_c[c].text = centrali[c];
      ed.txt_c_c[c].text = std::to_string(1200 + 11 * c);
    }
    const char* periferiche[] = {"Banca", "Farmacia", "Municipio", "Scuola", "Deposito"};
    for (std::size_t p = 0; p < std::size(periferiche); ++p) {
      ed.Txt_r[p].text = periferiche[p];
      ed.Txt_c_r[p].text = std::to_string(17 + p);
    }
    app.face().refresh();
    ok = save(*app.face().editor(), out + QStringLiteral("/editor.png"));
    click(*app.face().editor(), "cmd_ok");
  }

  // Connected: "Connetti" waits inside its click, so it is pressed from the event loop.
  QTimer::singleShot(0, [&] { click(app.face().main_window(), "cmd_connessione"); });
  ok = ok && run_events_until([&] {
         return app.form().w.stato == "connessa" && stato->isVisible() &&
                stato->text() == QStringLiteral("attiva") && !app.form().w.Txt_rx1.text.empty();
       }, 10000);
  run_events_until([&] { return !app.face().message_window().isVisible(); }, 4000);
  run_events_until([] { return false; }, 600);  // one more refresh tick
  ok = ok && save(app.face().main_window(), out + QStringLiteral("/main-window.png"));
  if (!ok) std::fprintf(stderr, "stato: %s\n", app.form().w.stato.c_str());
  click(app.face().main_window(), "Cmd_uscita");
  return ok ? 0 : 1;
}

// The pictures the program ships (src/qt/resources), drawn at the size their windows show them.
int pictures(const QString& out) {
  QTemporaryDir work;
  Application app({work.path(), work.filePath(QStringLiteral("settings.ini"))});
  app.start();
  const QLabel* product = app.face().splash()->findChild<QLabel*>(QStringLiteral("Image2"));
  const QLabel* logo = app.face().main_window().findChild<QLabel*>(QStringLiteral("Image1"));
  if (!product || !logo) return 1;
  QDir().mkpath(out);
  bool ok = true;
  for (const auto& [pm, name] : {std::pair{vlt::qt::draw_product(product->contentsRect().size(), 1), "product.png"},
                                 std::pair{vlt::qt::draw_logo(logo->contentsRect().size(), 1), "logo.png"}}) {
    const QString path = out + QLatin1Char('/') + QLatin1String(name);
    const bool saved = pm.save(path, "PNG");
    std::fprintf(stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    ok = ok && saved;
  }
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  const QStringList args = QApplication::arguments();
  if (args.size() == 3 && args[1] == QStringLiteral("--icon"))
    return vlt::qt::icon_picture(128).save(args[2], "PNG") ? 0 : 1;
  if (args.size() == 3 && args[1] == QStringLiteral("--pictures")) return pictures(args[2]);
  if (args.size() != 4) {
    std::fprintf(stderr, "usage: vlt_screenshots OUT_DIR WORK_DIR SETTINGS_FILE | --icon FILE | --pictures DIR\n");
    return 2;
  }
  return shoot(args[1], args[2], args[3]);
}
