#include "qt/face.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTimer>

#include "qt/accessibility.h"
#include "qt/look.h"
#include "qt/window_hints.h"

namespace vlt::qt {

namespace {
// Runs `then` once, when the event loop is back from the first paint of the window it watches:
// by then the window is on the screen.
class AfterFirstPaint final : public QObject {
 public:
  AfterFirstPaint(QObject* owner, QWidget* watched, std::function<void()> then)
      : QObject(owner), then_(std::move(then)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Paint && then_) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        const auto then = std::move(then_);
        deleteLater();
        then();
      });
    }
    return false;
  }

 private:
  std::function<void()> then_;
};

// Besides putting it on the screen, a window's first showing loads each font size its texts use
// and draws their glyphs. Drawing it once off screen does that beforehand, while nobody waits.
void prepare_to_show(QWidget& window) {
  if (window.isVisible()) return;
  // A band at a time, so that the scratch image adds little to the program's peak memory.
  constexpr int kBand = 64;
  const qreal ratio = window.devicePixelRatioF();
  QImage band((QSizeF(window.width(), kBand) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  band.setDevicePixelRatio(ratio);
  for (int y = 0; y < window.height(); y += kBand)
    window.render(&band, QPoint(), QRegion(0, y, window.width(), kBand));
}
}  // namespace

Face::Face(shell::Form_principale& form) : form_(form) {
  use_program_font();
  install_accessibility();
  shell::Form_principale& f = form_;

  // Timer ticks and bytes change the models outside any user action: the notice windows follow
  // at once, and everything else when the event loop next goes idle.
  f.Frm_mess.on_changed = [this] { message_window().binding().refresh(); };
  f.Form_ok.on_changed = [this] { popup().binding().refresh(); };
  f.on_windows_changed = [this] { windows_changed(); };
  f.on_exit = [this] {
    windows_changed();
    if (main_) main_->allow_close();
    if (message_) message_->allow_close();
    if (editor_) editor_->allow_close();
    if (on_exit) on_exit();
  };
  // The refresh works on the main window's controls, so their widgets exist by its first tick.
  model_tick_ = std::move(f.w.Tmr_main.on_tick);
  f.w.Tmr_main.on_tick = [this] {
    advance(StartTrigger::refresh_tick);
    if (model_tick_) model_tick_();
  };
  f.directory.on_editor_created = [this](netcodes::Form_dati& m) { build_editor(m); };
  if (f.directory.editor_esiste()) build_editor(f.directory.editor());
  if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
    idle_refresh_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                     &context_, [this] {
                                       if (stale_) refresh();
                                     });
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
  f.w.Tmr_main.on_tick = std::move(model_tick_);
  f.directory.on_editor_created = nullptr;
}

MainWindow& Face::main_window() {
  advance(StartTrigger::main_needed);
  return *main_;
}

MessageWindow& Face::message_window() {
  advance(StartTrigger::notice_needed);
  return *message_;
}

PopupWindow& Face::popup() {
  advance(StartTrigger::notice_needed);
  return *popup_;
}

void Face::advance(StartTrigger trigger) {
  const StartStep step = start_up_.advance(trigger);
  if (step.build_notices) build_notices();
  if (step.build_main) build_main();
  if (step.draw_off_screen) prepare_to_show(*main_);
  if (step.show_main) main_->show();
}

// Not before the splash is on the screen: the notice windows load a face the splash does not use.
void Face::build_notices() {
  message_ = std::make_unique<MessageWindow>(form_.Frm_mess, hub_);
  popup_ = std::make_unique<PopupWindow>(form_.Form_ok, hub_);
}

// After the notice windows, which show over it, never hidden behind it.
void Face::build_main() {
  main_ = std::make_unique<MainWindow>(form_.w, hub_, main_actions());
  keep_over(message_.get(), main_.get());
  keep_over(popup_.get(), main_.get());
  if (on_main_window_built) on_main_window_built(*main_);
}

MainActions Face::main_actions() {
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
  return a;
}

void Face::refresh() {
  stale_ = false;
  hub_.refresh_all();
}

void Face::build_editor(netcodes::Form_dati& model) {
  if (editor_) return;
  editor_ = std::make_unique<EditorWindow>(model, hub_);
}

void Face::windows_changed() {
  if (form_.splash && !splash_) {
    splash_ = std::make_unique<SplashWindow>(*form_.splash, hub_,
                                             [this] { form_.Form_titolo_Cmd_OK_Click(); });
    // The splash first: the main window is built and made ready while the user looks at it.
    new AfterFirstPaint(&context_, splash_.get(),
                        [this] { advance(StartTrigger::splash_painted); });
  }
  if (splash_ && !(form_.splash && form_.splash->visible)) {
    splash_->hide();
    // The splash is gone for good; its button may be the one whose click brought us here.
    splash_.release()->deleteLater();
  }
  if (splash_ && !splash_->isVisible()) splash_->show();
  if (form_.visible()) advance(StartTrigger::form_shown);
  // Once start-up is over the main window follows its model (it hides when the program ends).
  if (main_ && form_.visible() != main_->isVisible()) main_->setVisible(form_.visible());
  if (form_.ended()) {
    if (message_) message_->hide();
    if (popup_) popup_->hide();
    if (editor_) editor_->hide();
  }
}

}  // namespace vlt::qt
