#pragma once
// The whole model of the main window's controls: the configuration controls, and the link state,
// port field, command buttons, state label and timers that the link, the file commands and the
// refresh share.

#include <string>

#include "form/clock.h"
#include "form/controls.h"
#include "record/config.h"

namespace vlt::link {

inline constexpr const char* kDisconnessa = "disconnessa";
inline constexpr const char* kAttesa = "attesa";
inline constexpr const char* kConnessa = "connessa";
inline constexpr const char* kProgramma = "programma";

struct MainControls : record::ConfigControls {
  explicit MainControls(Clock& clock)
      : Tmr_main(clock, "Tmr_main", 500, true),
        Timer_con(clock, "Timer_con", 500),
        Timer_mant(clock, "Timer_mant", 1000),
        Timeout_mant(clock, "Timeout_mant", 1000),
        Tmr_prog(clock, "Tmr_prog", 0, true),
        Tmr_wait_ack(clock, "Tmr_wait_ack", 3000) {}

  std::string stato = kDisconnessa;  // the link state

  // Frame "Setup".
  ComboBox Cmb_com{"com 1"};
  Label Lbl_stato{"non connessa", colours::red};
  Button Cmd_change_pw{"Cambia password"};
  Button Cmd_dati_base{"Gestione rete"};

  // Command frame.
  Button cmd_connessione{"Connetti"};
  Button cmd_programma{"Programma"};
  Button Cmd_disconnessione{"Disconnetti"};
  Button Cmd_prog_disconnetti{"Programma e disconnetti"};
  Button Cmd_salva_report{"Disconetti e salva configurazione", false};
  Button Cmd_open_report{"  Apri  configurazione"};

  // Bottom row.
  Button Cmd_reset{"Reset errore"};
  Button Cmd_uscita{"Uscita"};

  bool blink = false;     // the last refresh tick hid Lbl_stato
  std::string file_data;  // full path of data.net, fixed at start-up

  Timer Tmr_main;      // refresh, every 500 ms from the window's load on
  Timer Timer_con;     // access code while connecting
  Timer Timer_mant;    // keep-alive period
  Timer Timeout_mant;  // keep-alive reply time-out
  Timer Tmr_prog;      // delay before the programming packet goes out (no interval until used)
  Timer Tmr_wait_ack;  // programming verdict
};

}  // namespace vlt::link
