#pragma once
// The editor window "Dati di base": the central stations on the left, the peripherals of the
// chosen one on the right, its own copy of the table, "OK" writing data.net and "ANNULLA" reading
// it again. Hiding keeps everything; the window is destroyed only at exit.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "form/controls.h"
#include "form/serial_port.h"
#include "netcodes/table.h"

namespace vlt::netcodes {

// Commit forms of a box text.
std::string nome_da_casella(std::string_view text);    // blanks trimmed, right-fitted to 20
std::string codice_da_casella(std::string_view text);  // rounded half-even, CODICE_MIN..MAX

struct Form_dati {
  // Creation: file_data fixed, data.net read, Opt_c(0) set, right-hand boxes filled.
  // `svuota_selettori` empties the main window's two selectors (peripheral first) after "OK";
  // `my_message` shows the notices of "OK".
  explicit Form_dati(std::string file_data_path = percorso_data_net(),
                     std::function<void()> svuota_selettori = {}, Notify my_message = {},
                     FileCalls& file_calls = system_file_calls());

  Form_dati(const Form_dati&) = delete;
  Form_dati& operator=(const Form_dati&) = delete;

  std::string caption = "Dati di base";
  bool visible = false;
  unsigned openings = 0;
  Label Label1{"Codice di rete centrale"};
  Label Label2{"Codice di rete periferia"};
  std::array<OptionButton, NUM_CENTRALI> Opt_c{};
  std::array<TextBox, NUM_CENTRALI> Txt_c{};    // central names
  std::array<TextBox, NUM_CENTRALI> txt_c_c{};  // central codes
  std::array<TextBox, NUM_PERIFERICHE> Txt_r{};    // peripheral names of actual_c
  std::array<TextBox, NUM_PERIFERICHE> Txt_c_r{};  // peripheral codes of actual_c
  Button cmd_ok{"OK"};
  Button Cmd_annulla{"ANNULLA"};

  std::string file_data;
  std::int16_t actual_c = 0;
  TabellaCodiciRete tabella;

  std::function<void()> svuota_selettori;
  Notify my_message;
  FileCalls* file_calls;  // every read and write of data.net

  // Reads data.net; when it is read, the central boxes show it too. True when read. A file that
  // is there but cannot be read, or holds no whole table, gives a notice.
  bool load_data();
  // The commit: every box into the copy, then the right-hand boxes show the chosen station.
  void save_matrix();
  // The copy into data.net; on failure the notice has been given and false comes back (a save
  // that is done but may not survive a power cut is done: its notice comes with "OK"). A file
  // that cannot be read or holds no whole table is never written over, nor one that changed
  // since the editor last read it (it appeared, was replaced, or grew whole): "ANNULLA" reads it
  // first.
  bool save_data();

  // The user sets option button c (out-of-range c is ignored).
  void Opt_c_Click(int c);
  // "OK": commit, write, hide, empty the selectors. A central box whose value the commit had to
  // change shows the stored one. A failed write gives a notice and keeps the window shown, so
  // nothing is lost and "OK" can be tried again.
  void cmd_ok_Click();
  // "ANNULLA": read data.net again, show the chosen station, hide.
  void Cmd_annulla_Click();

  // Each opening counts, also of a window that already shows: the face brings it back in sight.
  void show() {
    visible = true;
    ++openings;
  }
  void hide() { visible = false; }

 private:
  int opzione_impostata() const;  // first option button set, -1 when none
  void mostra_periferiche(int c);
  void mostra_centrali_adattate();
  void nota_salvataggio(const std::string& motivo) const;

  // The last read found data.net there but unreadable or not whole, so the copy does not hold its
  // table.
  bool non_letta_ = false;
  // The bytes of data.net as the last read or write left them (nullopt: no file), so that "OK"
  // never writes over a table that came after them.
  std::optional<std::string> visti_;

  // What the commits since the last "OK" had to change to keep the file readable back; a
  // station left with a clamped code shows the clamped one, so only "OK" can tell the user.
  bool codici_adattati_ = false;
  bool nomi_adattati_ = false;
  // The notice of a save that is done but may not survive a power cut, for "OK" to give.
  std::string rischio_;
};

}  // namespace vlt::netcodes
