#pragma once
// The main window's refresh: every 500 ms it brings the configuration fields into line with the
// choices that govern them, recomputes the upper limits the encoder enforces, keys four command
// buttons to the link state, ends a "connessa" link whose keep-alive has stopped and shows the
// link state, blinking in every state but "connessa".

#include "link/main_controls.h"

namespace vlt::shell {

// One tick of Tmr_main. Every decision is taken afresh from what the controls hold now; the only
// state kept between ticks is `f.blink`.
void Tmr_main_Timer(link::MainControls& f);

// Whether the locks of an old configuration apply: a live link ("connessa" or "programma") with
// "Config Old" ticked.
bool config_old_locked(const link::MainControls& f);

}  // namespace vlt::shell
