// A Qt plugin that drives the installed program from inside, as a user would, so that a test can
// start the program exactly as its desktop entry does (QT_QPA_GENERIC_PLUGINS loads it): the
// splash's "OK", "Cambia password" with no old password, "Gestione rete" and the editor's "OK",
// then "Uscita". Each step waits for what the one before it writes in the working folder.

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QInputDialog>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

constexpr char kPassword[] = "desktop7";

QWidget* shown(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->isVisible() && w->objectName() == QLatin1String(name)) return w;
  }
  return nullptr;
}

// Posted, so that a click whose handler waits in a prompt does not hold up the next tick.
void click(QWidget* window, const char* name) {
  auto* b = window->findChild<QAbstractButton*>(QString::fromLatin1(name));
  if (!b) return;
  std::fprintf(stderr, "driver: %s\n", name);
  QTimer::singleShot(0, b, &QAbstractButton::click);
}

class Driver final : public QObject {
 public:
  Driver() {
    connect(&timer_, &QTimer::timeout, this, &Driver::tick);
    timer_.start(50);
    took_.start();
  }

 private:
  void tick() {
    if (took_.elapsed() > 60000) {  // a bound no machine reaches, however loaded
      std::fprintf(stderr, "driver: stuck at step %d in %s\n", step_,
                   qPrintable(QFileInfo(QStringLiteral(".")).absoluteFilePath()));
      ::_exit(3);
    }
    if (auto* prompt = qobject_cast<QInputDialog*>(shown("password_prompt"))) {
      // "Inserisci la VECCHIA password" is answered empty: there is none yet.
      const bool old = prompt->labelText().contains(QStringLiteral("VECCHIA"));
      prompt->setTextValue(old ? QString() : QString::fromLatin1(kPassword));
      prompt->accept();
      return;
    }
    if (QWidget* splash = shown("Form_titolo")) return click(splash, "Cmd_OK");
    QWidget* main = shown("Form_principale");
    if (!main) return;
    switch (step_) {
      case 0:
        click(main, "Cmd_change_pw");
        step_ = 1;
        break;
      case 1:
        if (QFileInfo::exists(QStringLiteral("veltr.net"))) {
          click(main, "Cmd_dati_base");
          step_ = 2;
        }
        break;
      case 2:
        if (QWidget* editor = shown("Form_dati")) {
          click(editor, "cmd_ok");
          step_ = 3;
        }
        break;
      case 3:
        if (QFileInfo::exists(QStringLiteral("data.net")) && !shown("Form_dati")) {
          click(main, "Cmd_uscita");
          step_ = 4;
        }
        break;
      default:
        break;
    }
  }

  QTimer timer_;
  QElapsedTimer took_;
  int step_ = 0;
};

class DriverPlugin final : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "driver.json")

 public:
  QObject* create(const QString&, const QString&) override { return new Driver; }
};

}  // namespace

#include "desktop_driver.moc"
