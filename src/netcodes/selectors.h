#pragma once
// The main window's side of the directory: its own copy of the table, read again from data.net on
// every event of the two network-code selectors, which list the central stations and the
// peripherals of the chosen one. Each selector holds no items or exactly 15 / 20.

#include <string>

#include "form/controls.h"
#include "netcodes/table.h"

namespace vlt::netcodes {

class Selettori {
 public:
  // Installs the Click, Change and GotFocus steps on the two selectors, which must outlive this
  // object (the destructor removes the steps again).
  Selettori(ComboBox& Cmb_cod_rete_centrale, ComboBox& Cmb_cod_rete_perif,
            std::string file_data_path = percorso_data_net(),
            FileCalls& file_calls = system_file_calls());
  ~Selettori();
  Selettori(const Selettori&) = delete;
  Selettori& operator=(const Selettori&) = delete;

  std::string file_data;
  FileCalls* file_calls;
  TabellaCodiciRete tabella;
  int actual_c = 0;

  // Start-up: load_data, then the 15 central names into the (empty) central selector. Says how
  // the file was read.
  LetturaDataNet avvio();
  LetturaDataNet load_data();
  // Rereads the copy and fills whichever selector holds no items; never selects a row or sets a
  // text, so it starts no event handling.
  void update_codice_rete();

  // Steps of the central selector (Click, Change and GotFocus are the same) and of the peripheral.
  void Cmb_cod_rete_centrale_evento();
  void Cmb_cod_rete_perif_evento();

 private:
  void aggiungi_centrali();
  ComboBox& centrale_;
  ComboBox& perif_;
};

}  // namespace vlt::netcodes
