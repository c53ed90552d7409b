#pragma once
// The message window through which every notice of the program is shown, and the popup that
// tells the user the peripheral accepted a programming packet.

#include <functional>
#include <string>
#include <string_view>

#include "form/clock.h"
#include "form/controls.h"

namespace vlt::shell {

// Frm_mess, caption "Nota:". It holds one text at a time and is visible exactly while Tmr_mess
// runs. A notice never waits for the user.
class MessageWindow {
 public:
  static constexpr int kShowMs = 3000;

  // `stato` is the main window's link state: hiding the window ends a "programma" state.
  MessageWindow(Clock& clock, std::string& stato);

  // Shows `messaggio` at once. A notice given while another one shows replaces its text but keeps
  // its countdown: the window hides 3000 ms after the first notice of a run.
  void my_message(std::string_view messaggio);

  bool created() const { return created_; }
  // How many notices were given, a repeated text included.
  unsigned given() const { return given_; }
  bool visible() const { return visible_; }
  const std::string& text() const { return Lbl_mess.caption; }

  // Ends with the program: hidden, countdown stopped, nothing more happens.
  void destroy();

  const std::string caption = "Nota:";
  Label Lbl_mess{"mess"};
  Timer Tmr_mess;

  // Run after every change of the window's state, for the face that shows it.
  std::function<void()> on_changed;
  // A packet is armed or awaits its answer: hiding leaves "programma" to the verdict.
  std::function<bool()> programming_open;

 private:
  void Tmr_mess_Timer();
  void changed() {
    if (on_changed) on_changed();
  }

  std::string& stato_;
  bool created_ = false;
  bool visible_ = false;
  unsigned given_ = 0;
};

// Form_ok, the borderless popup "Programmazione OK !". Whether it shows is its whole state, and
// the program's only record that the last packet was accepted.
class ProgrammingPopup {
 public:
  static constexpr const char* kText = "Programmazione OK !";

  void show() { set(true); }
  void hide() { set(false); }
  bool shown() const { return shown_; }

  std::function<void()> on_changed;

 private:
  void set(bool on) {
    if (shown_ == on) return;
    shown_ = on;
    if (on_changed) on_changed();
  }
  bool shown_ = false;
};

}  // namespace vlt::shell
