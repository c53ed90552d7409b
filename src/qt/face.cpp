#include "qt/face.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace vlt::qt {

Face::Face(shell::Form_principale& form) : form_(form) {
  shell::Form_principale& f = form_;
  MainActions a;
  a.connessione = [&f] { f.cmd_connessione_Click(); };
  a.programma = [&f] { f.cmd_programma_Click(); };
  a.disconnessione = [&f] { f.Cmd_disconnessione_Click(); };
  a.prog_disconnetti = [&f] { f.Cmd_prog_disconnetti_Click(); };
  a.salva_report = [&f] { f.Cmd_salva_report_Click(); };
  a.open_report = [&f] { f.Cmd_open_report_Click(); };
  a.reset = [&f] { f.Cmd_reset_Click(); };
  a.uscita = [&f] { f.Cmd_uscita_Click(); };
  a.change_pw = [&f] { f.Cmd_change_pw_Click(); };
  a.dati_base = [&f] { f.Cmd_dati_base_Click(); };
  main_ = std::make_unique<MainWindow>(f.w, hub_, std::move(a));
  message_ = std::make_unique<MessageWindow>(f.Frm_mess, hub_);
  popup_ = std::make_unique<PopupWindow>(f.Form_ok, hub_);

  // Timer ticks and bytes change the models outside any user action: the windows that show them
  // follow at once, and everything else whenever the event loop goes idle.
  f.Frm_mess.on_changed = [this] { message_->binding().refresh(); };
  f.Form_ok.on_changed = [this] { popup_->binding().refresh(); };
  f.on_windows_changed = [this] { windows_changed(); };
  f.on_exit = [this] {
    windows_changed();
    main_->allow_close();
    message_->allow_close();
    if (editor_) editor_->allow_close();
    if (on_exit) on_exit();
  };
  f.directory.on_editor_created = [this](netcodes::Form_dati& m) { build_editor(m); };
  if (f.directory.editor_esiste()) build_editor(f.directory.editor());
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
    idle_refresh_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                     main_.get(), [this] { refresh(); });
  }
  windows_changed();
}

Face::~Face() {
  QObject::disconnect(idle_refresh_);
  shell::Form_principale& f = form_;
  f.Frm_mess.on_changed = nullptr;
  f.Form_ok.on_changed = nullptr;
  f.on_windows_changed = nullptr;
  f.on_exit = nullptr;
  f.directory.on_editor_created = nullptr;
}

void Face::refresh() { hub_.refresh_all(); }

void Face::build_editor(netcodes::Form_dati& model) {
  if (editor_) return;
  editor_ = std::make_unique<EditorWindow>(model, hub_);
}

void Face::windows_changed() {
  if (form_.splash && !splash_) {
    splash_ = std::make_unique<SplashWindow>(*form_.splash, hub_,
                                             [this] { form_.Form_titolo_Cmd_OK_Click(); });
  }
  if (splash_ && !(form_.splash && form_.splash->visible)) {
    splash_->hide();
    // The splash is gone for good; its button may be the one whose click brought us here.
    splash_.release()->deleteLater();
  }
  if (splash_ && !splash_->isVisible()) splash_->show();
  if (form_.visible() != main_->isVisible()) main_->setVisible(form_.visible());
  if (form_.ended()) {
    message_->hide();
    popup_->hide();
    if (editor_) editor_->hide();
  }
}

}  // namespace vlt::qt
