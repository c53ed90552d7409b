#include "qt/start_up_sequence.h"

#include <cstddef>

namespace vlt::qt {

namespace {
using S = StartStage;
// The columns, in the order of StartTrigger.
constexpr std::size_t kTriggers = 5;
struct Row {
  StartStep on[kTriggers];
};

// The steps, named by what they do: build the notice windows, build the main window, draw it off
// screen, show it; each then leaves start-up in the stage it names.
constexpr StartStep stay(S s) { return {false, false, false, false, s}; }
constexpr StartStep notices(S s) { return {true, false, false, false, s}; }
constexpr StartStep build(bool notices, S s) { return {notices, true, false, false, s}; }
constexpr StartStep build_draw(bool notices) {
  return {notices, true, true, false, S::drawn_off_screen};
}
constexpr StartStep build_show(bool notices) { return {notices, true, false, true, S::shown}; }
constexpr StartStep draw() { return {false, false, true, false, S::drawn_off_screen}; }
constexpr StartStep show() { return {false, false, false, true, S::shown}; }

// The notice windows come before the main window: built with it, or sooner for a notice.
// Rows by stage, columns by trigger: splash_painted, refresh_tick, form_shown, main_needed,
// notice_needed.
constexpr Row kRule[] = {
    /* splash_shown */
    {{build_draw(true), build(true, S::main_built), build_show(true), build(true, S::main_built),
      notices(S::notices_built)}},
    /* notices_built */
    {{build_draw(false), build(false, S::main_built), build_show(false),
      build(false, S::main_built), stay(S::notices_built)}},
    /* main_built */
    {{draw(), stay(S::main_built), show(), stay(S::main_built), stay(S::main_built)}},
    /* drawn_off_screen */
    {{stay(S::drawn_off_screen), stay(S::drawn_off_screen), show(), stay(S::drawn_off_screen),
      stay(S::drawn_off_screen)}},
    /* shown */
    {{stay(S::shown), stay(S::shown), stay(S::shown), stay(S::shown), stay(S::shown)}},
};
}  // namespace

StartStep start_up_step(StartStage now, StartTrigger trigger) {
  return kRule[static_cast<std::size_t>(now)].on[static_cast<std::size_t>(trigger)];
}

}  // namespace vlt::qt
