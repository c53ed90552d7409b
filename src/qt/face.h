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
#include "shell/main_window.h"

namespace vlt::qt {

class Face {
 public:
  // Installs the model's hooks; call before the model's Form_Load.
  explicit Face(shell::Form_principale& form);
  ~Face();
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  // The main window's widgets are built once the splash has been drawn, at the first refresh
  // tick should that come sooner, or here, whichever is first.
  MainWindow& main_window();
  SplashWindow* splash() { return splash_.get(); }  // null once its "OK" destroyed it
  // The notice windows, built with the main window or for the first notice, whichever is first.
  MessageWindow& message_window();
  PopupWindow& popup();
  EditorWindow* editor() { return editor_.get(); }  // null until the editor is first needed
  BindingHub& hub() { return hub_; }

  // Every widget from its model.
  void refresh();
  // A tick, a turn of a wait or a lost port may have changed the models outside any user action:
  // the widgets follow when the event loop next goes idle. Idle moments after nothing of the kind
  // (a repaint, the display's answers) refresh nothing.
  void models_may_have_changed() { stale_ = true; }

  // Runs once, right after the main window's widgets have been built.
  std::function<void(MainWindow&)> on_main_window_built;

  // Runs once the program has ended ("Uscita" or a close request), after every window is hidden.
  std::function<void()> on_exit;

 private:
  void windows_changed();
  void build_editor(netcodes::Form_dati& model);
  void build_notices();

  MainActions main_actions();

  shell::Form_principale& form_;
  BindingHub hub_;
  QObject context_;  // what the face's own connections and helpers live on
  std::unique_ptr<MainWindow> main_;
  std::unique_ptr<MessageWindow> message_;
  std::unique_ptr<PopupWindow> popup_;
  std::unique_ptr<SplashWindow> splash_;
  std::unique_ptr<EditorWindow> editor_;
  QMetaObject::Connection idle_refresh_;
  bool stale_ = false;  // the models may have changed since the widgets were last refreshed
  std::function<void()> model_tick_;  // the refresh, run after the main window exists
};

}  // namespace vlt::qt
