#pragma once
// The serial link with the peripheral: the link state, the connect handshake and the record read,
// the keep-alive, programming and disconnection, all as handlers of the main window's controls.
//
// What the unit sends is routed as it arrives (link/exchanges.h), whatever runs at the time: a
// wait, a password prompt, a file dialog. The connect command waits on the port, turning the
// event pump until its exchange has its outcome; a wait ends on that, when the program ends (then
// everything returns at once and does nothing more), when the link is left under it
// (disconnection, an edit of the port field, a new attempt, the device lost) and when its port is
// no longer open. The keep-alive and programming do not wait: their exchange stays open in the
// table, and its reply is judged when it comes. Leaving the link does not end a packet's exchange.
//
// Whether the keep-alive runs is decided in one place (`keepalive_runs`): the link is up, the
// user did not end it, and no packet is armed or awaited, nor was since a programming command
// without a judged answer or a new link.

#include <cstdint>
#include <functional>
#include <string>

#include "form/clock.h"
#include "form/serial_port.h"
#include "link/exchanges.h"
#include "link/main_controls.h"

namespace vlt::link {

inline constexpr const char* kCodiceAccessoAttuale = "kimbal47";
inline constexpr const char* kCodiceAccessoOld = "lundaket";

struct AccessCodes {
  std::string attuale = kCodiceAccessoAttuale;  // "Config Old" unchecked
  std::string old = kCodiceAccessoOld;          // "Config Old" checked
};

// What the link calls in the windows and subsystems that come after it.
struct LinkHooks {
  Notify my_message;                  // the message window
  std::function<void()> show_popup;   // Form_ok
  std::function<void()> hide_popup;
  std::function<bool()> popup_shown;
  std::function<void()> create_pack;      // sets errore_pack and, on success, last_good_pack
  std::function<void()> decodifica_dati;  // decodes dati_rec into the window
  std::function<void()> open_command;     // the "  Apri  configurazione" command
};

// Times the link uses beyond the window's own timers.
inline constexpr int kRecordLimitMs = 2000;  // the whole record must be in by then (~60 ms needed)
inline constexpr int kRecordSettleMs = 50;   // quiet time after the 57th and every later byte

// A port as notices name it: the user's choice and the device behind it, "com 3 (/dev/ttyUSB0)".
std::string port_label(int port_number, const std::string& device);
// The notice for a port that would not open; `group` is the device's group, for a refused access.
std::string open_failure_notice(PortError error, const std::string& port, const std::string& group);
// The notice for a port that went away while in use.
std::string lost_port_notice(const std::string& port);

class Link {
 public:
  Link(MainControls& w, Clock& clock, EventPump& pump, SerialPort& port, AccessCodes codes,
       LinkHooks hooks);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Buttons and the port field.
  void cmd_connessione_Click();       // "Connetti"
  void Cmd_disconnessione_Click();    // "Disconnetti"
  void Cmb_com_Change();              // the user edited the port field's text
  void cmd_programma_Click();         // "Programma"
  void Cmd_prog_disconnetti_Click();  // "Programma e disconnetti"

  // Timer ticks (installed as the timers' on_tick by the constructor).
  void Timer_con_Timer();
  void Timer_mant_Timer();
  void Timeout_mant_Timer();
  void Tmr_prog_Timer();
  void Tmr_wait_ack_Timer();

  // Operations of the main window.
  void disconnessione();
  void imposta_porta();

  // For the file commands: they leave the link too, so any connect wait must end.
  void leave_link() { leave(); }
  // For the refresh, after it ended a link whose keep-alive had stopped: the link follows.
  void follow_stato();
  // A packet is armed or awaits its answer before its verdict: "programma" stands until the
  // verdict.
  bool programming_open() const { return armed_ || exchanges_.awaited() > 0; }

  int link_port() const { return link_port_; }

 private:
  enum class WaitEnd { done, left, port_gone, ending };
  enum class Attempt { accepted, retry, failed, left };
  // Where the connect command stands. While it is attempting or reading the record, a connect
  // command is on the stack; a "Connetti" pressed then asks it to start afresh (`attempting`
  // again), and leaving the link sets `idle`, so that the command, once its wait returns, knows
  // which of the two happened.
  enum class Phase { idle, attempting, reading, connected };

  Attempt tentativo_connessione();
  // The read request and the record wait.
  Attempt load_conf();
  // Routes what the port holds (link/exchanges.h) and acts on it.
  void take_arrivals();
  void judge(const Answer& answer);
  // Writes to the unit anything but a packet.
  void send(std::string_view bytes);
  bool keepalive_runs() const;
  // Starts or stops the keep-alive as `keepalive_runs` says.
  void keepalive_rule();
  // Turns the pump until `done()` after a turn, or an end above.
  WaitEnd wait_port(const std::function<bool()>& done);
  bool open_port();
  void close_port();
  void port_lost();
  // The port is gone for good: no answer still open is coming.
  void port_gone();
  // The link is left: disconnection, an edit of the port field, a file command, the device lost.
  void leave();
  // The link is lost under it: "disconnessa", and the phase with it.
  void lose();
  // The steps of "Programma" up to the scheduled send; false when refused or the build failed.
  bool schedule_programming();
  // One packet send: the port reopened, the packet written, its verdict armed.
  void send_packet();
  void notify(const std::string& text);

  MainControls& w_;
  EventPump& pump_;
  SerialPort& port_;
  AccessCodes codes_;
  LinkHooks hooks_;

  Exchanges exchanges_;
  Timer record_limit_;   // wakes the record wait at its limit
  Timer record_settle_;  // and once the line has been quiet after the 57th byte
  Timer popup_hide_;     // a popup shown past its verdict hides itself as a notice does
  bool armed_ = false;   // Tmr_prog will write a packet
  // The keep-alive is paused for programming: from the command until an answer is judged with
  // nothing left armed or awaited, or a connect brings the link up anew.
  bool paused_ = false;

  std::uint64_t epoch_ = 0;  // bumped whenever the link is left or restarted
  Phase phase_ = Phase::idle;
  int link_port_ = 1;  // the port number the link was made on
};

}  // namespace vlt::link
