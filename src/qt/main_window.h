#pragma once
// The main window "Configuratore VELTRANIS - Dalventico srl": every control of the main window
// model shown as a widget at its place, bound to the model.

#include <QWidget>
#include <functional>

#include "link/main_controls.h"
#include "qt/binding.h"

class QCloseEvent;

namespace vlt::qt {

// What the command buttons run; the application wires them to the main window's handlers.
struct MainActions {
  std::function<void()> connessione, programma, disconnessione, prog_disconnetti;
  std::function<void()> salva_report, open_report, reset, uscita, change_pw, dati_base;
};

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow(link::MainControls& model, BindingHub& hub, MainActions actions,
             QWidget* parent = nullptr);

  Binding& binding() { return binding_; }
  // Once the program ends the window may close, so that the event loop can quit.
  void allow_close() { closable_ = true; }

 protected:
  // A close request from the window manager is the same as "Uscita".
  void closeEvent(QCloseEvent* e) override;

 private:
  void build();

  link::MainControls& m_;
  Binding binding_;
  MainActions actions_;
  bool closable_ = false;
};

}  // namespace vlt::qt
