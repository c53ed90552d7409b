/*
 * Shows each notice in one window whose timer, started by the first notice of a run, hides it;
 * that tick can also end a "programma" link state.
 */
#include "shell/notices.h"

#include "link/main_controls.h"

namespace vlt::shell {

MessageWindow::MessageWindow(Clock& clock, std::string& stato)
    : Tmr_mess(clock, "Tmr_mess", kShowMs), stato_(stato) {
  Tmr_mess.on_tick = [this] { Tmr_mess_Timer(); };
}

void MessageWindow::my_message(std::string_view messaggio) {
  created_ = true;
  visible_ = true;
  ++given_;
  Lbl_mess.caption = std::string(messaggio);
  Tmr_mess.start();  // a running countdown is not restarted
  changed();
}

void MessageWindow::Tmr_mess_Timer() {
  visible_ = false;
  Tmr_mess.stop();
  // With no programming_open hook set, hiding always turns "programma" back into "connessa".
  if (stato_ == link::kProgramma && !(programming_open && programming_open())) stato_ = link::kConnessa;
  changed();
}

void MessageWindow::destroy() {
  Tmr_mess.stop();
  const bool was_visible = visible_;
  visible_ = false;
  if (was_visible) changed();
}

}  // namespace vlt::shell
