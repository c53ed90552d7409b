#pragma once
// Every window of the program as widgets bound to one main window model: the main window, the
// splash, the message window, the popup and, once its model exists, the editor. The face decides
// nothing; it shows the models and hands user actions to their handlers.

#include <functional>
#include <memory>

#include "qt/binding.h"
#include "qt/editor_window.h"
#include "qt/main_window.h"
#include "qt/message_window.h"
#include "qt/popup_window.h"
#include "qt/splash_window.h"
#include "qt/start_up_sequence.h"
#include "shell/main_window.h"

namespace vlt::qt {

class Face {
 public:
  // Installs the model's hooks; call before the model's Form_Load.
  explicit Face(shell::Form_principale& form);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // The windows are built as start-up comes to need them (start_up_sequence.h): the main
  // window once the splash has been drawn, at the first refresh tick, at "OK" or here, whichever
  // is first; the notice windows with it or for the first notice.
  MainWindow& main_window();
  SplashWindow* splash() { return splash_.get(); }  // null once its "OK" destroyed it
  MessageWindow& message_window();
  PopupWindow& popup();
  EditorWindow* editor() { return editor_.get(); }  // null until the editor is first needed
  BindingHub& hub() { return hub_; }

  // Every widget from its model.
  void refresh();
  // Something outside any user action may have changed the models (external_change.h): the
  // widgets follow when the event loop next goes idle. Idle moments after nothing of the kind
  // (a repaint, the display's answers) refresh nothing.
  void models_may_have_changed() { stale_ = true; }

  // Runs once, right after the main window's widgets have been built.
  std::function<void(MainWindow&)> on_main_window_built;

  // Runs once the program has ended ("Uscita" or a close request), after every window is hidden.
  std::function<void()> on_exit;

 private:
  void windows_changed();
  void build_editor(netcodes::Form_dati& model);
  // Does what start-up's next step for `trigger` says.
  void advance(StartTrigger trigger);
  void build_notices();
  void build_main();

  MainActions main_actions();

  shell::Form_principale& form_;
  BindingHub hub_;
  QObject context_;  // what the face's own connections and helpers live on
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<MessageWindow> message_;
  std::unique_ptr<PopupWindow> popup_;
  std::unique_ptr<SplashWindow> splash_;
  std::unique_ptr<EditorWindow> editor_;
  StartUpSequence start_up_;
  QMetaObject::Connection idle_refresh_;
  bool stale_ = false;  // the models may have changed since the widgets were last refreshed
  std::function<void()> model_tick_;  // the refresh, run after the main window exists
};

}  // namespace vlt::qt
