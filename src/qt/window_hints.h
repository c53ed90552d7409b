#pragma once
// What the window manager is asked for a window's frame, beyond what Qt's window flags can say.

class QWidget;

namespace vlt::qt {

// A window without a control box: no minimise, maximise or close button and no window menu,
// only a title to move it by. Qt's flags alone leave every function to X11 window managers, which
// then draw all three buttons; this asks them, each time the window shows.
void ask_no_control_box(QWidget* window);

// `tool` belongs to `main`: the window manager keeps it over `main` whenever both show.
void keep_over(QWidget* tool, QWidget* main);

// Each time `window` shows it comes back whole: some window managers keep a window's rolled-up
// (shaded) or hidden state while it is away and put it back when it maps again.
void show_unrolled(QWidget* window);

// Brings `window`, about to show or already showing, into sight: not minimised and not rolled up,
// and neither is the window it belongs to (keep_over), which some window managers minimise
// together with it.
void bring_into_sight(QWidget* window);

}  // namespace vlt::qt
