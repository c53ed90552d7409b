#pragma once
// The start-up of the windows as a sequence of stages. The splash shows first; while the user
// looks at it the main window is built and drawn once off screen, so that "OK" only has to show
// it. Whichever trigger comes first advances the sequence from the stage it finds, and the face
// does what the step returns; no trigger decides anything where it arrives.
// Toolkit-free: the face acts on the steps.

#include <cstdint>

namespace vlt::qt {

enum class StartStage : std::uint8_t {
  splash_shown,      // the splash, if the model has one; no other window built
  notices_built,     // the notice windows too, for a notice that came before the main window
  main_built,        // the main window's widgets exist, not yet drawn
  drawn_off_screen,  // drawn once off screen: its fonts are loaded and its glyphs drawn
  shown,             // the main window has shown; start-up is over
};

enum class StartTrigger : std::uint8_t {
  splash_painted,  // the event loop is back from the splash's first paint: it is on the screen
  refresh_tick,    // the refresh timer ticks, and it works on the main window's controls
  form_shown,      // the model shows the main window: "OK" on the splash, or a load without one
  main_needed,     // a caller needs the main window's widgets (a dialog's parent, a test)
  notice_needed,   // a notice window's model changed
};

// What a trigger does, in this order, and the stage it leaves start-up in.
struct StartStep {
  bool build_notices = false;  // the message window and the popup
  bool build_main = false;
  bool draw_off_screen = false;
  bool show_main = false;
  StartStage next = StartStage::splash_shown;

  friend bool operator==(const StartStep&, const StartStep&) = default;
};

// The rule: what `trigger` does in stage `now`.
StartStep start_up_step(StartStage now, StartTrigger trigger);

// Where start-up is.
class StartUpSequence {
 public:
  StartStage stage() const { return stage_; }
  // The step `trigger` takes; the stage is already the next one when the caller acts on it, so
  // that a trigger raised while it acts finds nothing left to do.
  StartStep advance(StartTrigger trigger) {
    const StartStep step = start_up_step(stage_, trigger);
    stage_ = step.next;
    return step;
  }

 private:
  StartStage stage_ = StartStage::splash_shown;
};

}  // namespace vlt::qt
