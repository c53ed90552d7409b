#pragma once
// The serial link with the peripheral: the link state, the connect handshake and the record read,
// the keep-alive, programming and disconnection, all as handlers of the main window's controls.
//
// Every wait on the port turns the event pump and then reads what arrived. A wait ends on its own
// condition, when the program ends (then everything returns at once and does nothing more), when
// the link is left under it (disconnection, an edit of the port field, a new attempt, the device
// lost) and when its port is no longer open.
//
// Programming answers are the exception: leaving the link does not end their wait. Whichever wait
// reads the port, the bytes go to the exchange they answer (link/exchanges.h), and the link acts
// on what that returns in one place (`read_port`).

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
  // What arrived for `reader`; the packets' answers in it are judged here.
  std::string read_port(Reader reader);
  // Writes to the unit anything but a packet.
  void send(std::string_view bytes, bool access_code = false);
  void judge(char answer);
  void resume_keepalive();
  // Turns the pump, reading into `got`, until `done(got)` after a read or an end above.
  WaitEnd wait_port(std::string& got, Reader reader, const std::function<bool(const std::string&)>& done);
  bool open_port();
  void close_port();
  void port_lost();
  // The link is left: disconnection, an edit of the port field, a file command, the device lost.
  void leave();
  // The steps of "Programma" up to the scheduled send; false when refused or the build failed.
  bool schedule_programming();
  // One packet send: the port reopened, the packet written, its answer awaited.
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
  Timer resend_;  // a packet scheduled while an answer is awaited falls due
  bool resend_due_ = false;
  bool answer_wait_ = false;  // Tmr_prog's tick waits for the answers

  std::uint64_t epoch_ = 0;  // bumped whenever the link is left or restarted
  Phase phase_ = Phase::idle;
  int link_port_ = 1;  // the port number the link was made on
};

}  // namespace vlt::link
