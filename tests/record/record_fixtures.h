/*
 * Builds the test window for the record tests, a fake network-code directory, the reference
 * configuration with its expected packet, and file, dialog and host helpers. Window wires the fake
 * directory to its own configuration controls, so choosing or editing a central code refills the
 * peripheral selector. FakeDialogs and FakeHost append to one shared vector, which lets a test
 * check the order of refresh, link and dialog calls. snapshot() turns the visible state into a
 * single string so tests can compare a window before and after a command.
 */
#pragma once
// A main window for the record tests: the configuration controls with their fixed rows, a small
// network-code directory standing in for the real one, and the notices it was shown.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "form/serial_port.h"
#include "record/config.h"
#include "record/file_commands.h"
#include "record/layout.h"
#include "record/network_codes.h"

namespace vlt::record::testing {

// A table of 15 central stations with 20 peripherals each. The editor's central-code boxes start
// as the table's central codes and can be edited apart from it. Like the real directory, it
// fills the peripheral selector when a central row is chosen or the central text changes, and
// update_codice_rete fills whichever selector is empty.
class FakeNetworkCodes : public NetworkCodes {
 public:
  // Table codes run 2000 to 2014 for the centrals and 100 × central + peripheral + 30 for the
  // peripherals, except the two entries set in the constructor.
  std::array<std::string, 15> centrals{};
  std::array<std::array<std::string, 20>, 15> peripherals{};
  std::array<std::string, 15> editor_boxes{};
  // Counters a test can read to see how often the command called these two hooks.
  int save_matrix_calls = 0;
  int update_calls = 0;

  FakeNetworkCodes() {
    for (int c = 0; c < 15; ++c) {
      centrals[c] = std::to_string(2000 + c);
      for (int p = 0; p < 20; ++p) peripherals[c][p] = std::to_string(100 * c + p + 30);
    }
    // These two overrides are what set_example selects as central 0 and peripheral 0.
    centrals[0] = "1234";
    peripherals[0][0] = "17";
    editor_boxes = centrals;
  }

  // Must run before anything that uses cfg_; it adds the 15 central rows and routes both click and
  // text change on the central selector to a peripheral refill.
  void attach(ConfigControls& cfg) {
    cfg_ = &cfg;
    fill_centrals();
    cfg.Cmb_cod_rete_centrale.on_click = [this] { fill_peripherals(); };
    cfg.Cmb_cod_rete_centrale.on_change = [this] { fill_peripherals(); };
  }

  std::string central_code(int c) override { return centrals.at(c); }
  std::string peripheral_code(int c, int p) override { return peripherals.at(c).at(p); }
  std::string editor_central_code_box(int c) override { return editor_boxes.at(c); }
  void editor_save_matrix() override { ++save_matrix_calls; }
  // Fills only a selector that is empty, since fill_centrals appends without clearing and would
  // otherwise double the rows.
  void update_codice_rete() override {
    ++update_calls;
    if (cfg_->Cmb_cod_rete_centrale.list_count() == 0) fill_centrals();
    if (cfg_->Cmb_cod_rete_perif.list_count() == 0) fill_peripherals();
  }

 private:
  void fill_centrals() {
    for (int c = 0; c < 15; ++c) cfg_->Cmb_cod_rete_centrale.add_item("Centrale " + std::to_string(c));
  }
  // Clears before adding, so each refill leaves exactly 20 rows, labelled with the central index
  // selected at that moment.
  void fill_peripherals() {
    ComboBox& perif = cfg_->Cmb_cod_rete_perif;
    perif.clear();
    const int c = cfg_->Cmb_cod_rete_centrale.list_index();
    for (int p = 0; p < 20; ++p)
      perif.add_item("Perif " + std::to_string(c) + "-" + std::to_string(p));
  }
  ConfigControls* cfg_ = nullptr;
};

struct Window {
  ConfigControls cfg;
  FakeNetworkCodes net;
  std::vector<std::string> notices;
  // Captures this, and net holds a pointer to cfg, so a copied Window would still point into the
  // original; hence the deleted copy operations below.
  Notify notify = [this](const std::string& t) { notices.push_back(t); };

  // The model caption is set before the protocol list is filled, and attach comes last so that its
  // central rows go into fully prepared controls.
  explicit Window(std::string_view model = kModelQX) {
    cfg.add_fixed_rows();
    cfg.Lbl_tipo_periferica.caption = std::string(model);
    cfg.fill_protocol_list(model);
    net.attach(cfg);
  }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
};

// The configuration whose packet is the reference packet below.
inline void set_example(Window& w) {
  ConfigControls& c = w.cfg;
  c.Txt_rx1.text = "150.000";
  c.Txt_tx1.text = "433.500";
  set_option(c.Opt_tx_doppio_disabilitata, c.Opt_tx_doppio_abilitata);
  set_option(c.Opt_rep_attivata, c.Opt_rep_disattivata);
  set_option(c.Opt_out7_disattivata, c.Opt_out7_attivata);
  c.Cmb_protocollo.select(2);
  // Uses row 2 under the current model; the peripheral-code limit tests give 99999 for that row
  // under either model, which leaves room for the code 1000 set next.
  c.range_periferica = range_periferica_for(2, c.model());
  c.Txt_cod_periferica.text = "1000";
  c.Txt_rit_aggancio.text = "0.5";
  set_option(c.Opt_riduzione_abilitata, c.Opt_riduzione_disabilitata);
  c.Check1.value = 1;
  c.Txt_codice_rep.text = "5";
  c.Cmb_dir_toni.select(0);
  c.Cmb_cod_rete_centrale.select(0);  // code 1234
  c.Cmb_cod_rete_perif.select(0);     // code 17
  c.Txt_tot_tentativi.text = "3";
  c.Txt_primo_perif_rip.text = "1";
  c.Txt_ultimo_perif_rip.text = "10";
  c.Cmb_uscita[0].select(1);
  c.Txt_uscita[0].text = "2";
  c.Cmb_uscita[1].select(0);
  c.Cmb_uscita[2].select(0);
  c.Cmb_uscita[3].select(1);
  c.Txt_uscita[3].text = "60";
  set_option(c.Opt_tx_mancanza_rete_abilitata, c.Opt_tx_mancanza_rete_disabilitata);
  c.Text5.text = "10";
  c.Txt_max_tentativi.text = "2";
  c.Cmb_in[0].select(0);
  for (int i = 1; i < 8; ++i) c.Cmb_in[i].select(1);
  c.Text_f_ing2.text = "3";
}

inline const std::vector<std::uint8_t> kExamplePacket{
    0x0A, 0x50, 0x6B, 0x10, 0x0E, 0xB8, 0x00, 0x00, 0x00, 0x00, 0x94, 0x98, 0x76, 0x54, 0x32,
    0x00, 0x02, 0xE8, 0x03, 0x00, 0x24, 0x05, 0x00, 0xD2, 0x04, 0x03, 0x01, 0x00, 0x0A, 0x00,
    0x11, 0x00, 0x74, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0xCA, 0x01, 0x2A, 0x02, 0xFF,
    0x00, 0x37, 0x01, 0xB4, 0x50, 0x34, 0x03, 0x00, 0x00, 0x78, 0xD8, 0x0D};

// A Record whose leading bytes are the reference packet, the rest left zero.
inline Record example_record() {
  Record r{};
  std::copy(kExamplePacket.begin(), kExamplePacket.end(), r.begin());
  return r;
}

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty string.
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates or truncates the file and writes the bytes unchanged, in binary mode.
inline void put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Everything the window shows of a configuration, the protocol list apart (the open command
// refills it before reading), in one comparable text.
inline std::string snapshot(const ConfigControls& c) {
  std::ostringstream s;
  auto box = [&](const char* n, const TextBox& b) { s << n << "=[" << b.text << "] "; };
  auto list = [&](const char* n, const ComboBox& l) {
    s << n << "=" << l.list_index() << "[" << l.text() << "]/" << l.list_count() << " ";
  };
  auto opt = [&](const char* n, const OptionButton& on, const OptionButton& offb) {
    s << n << "=" << on.value << offb.value << " ";
  };
  box("rx1", c.Txt_rx1);
  box("tx1", c.Txt_tx1);
  box("rx2", c.Txt_rx2);
  box("tx2", c.Txt_tx2);
  opt("rep", c.Opt_rep_attivata, c.Opt_rep_disattivata);
  opt("out7", c.Opt_out7_attivata, c.Opt_out7_disattivata);
  box("periferica", c.Txt_cod_periferica);
  box("aggancio", c.Txt_rit_aggancio);
  opt("riduzione", c.Opt_riduzione_abilitata, c.Opt_riduzione_disabilitata);
  s << "eco=" << c.Check1.value << " ";
  box("rep", c.Txt_codice_rep);
  list("centrale", c.Cmb_cod_rete_centrale);
  box("tot", c.Txt_tot_tentativi);
  box("primo", c.Txt_primo_perif_rip);
  box("ultimo", c.Txt_ultimo_perif_rip);
  list("perif", c.Cmb_cod_rete_perif);
  for (int i = 0; i < 4; ++i) {
    list("uscita", c.Cmb_uscita[i]);
    box("t", c.Txt_uscita[i]);
  }
  opt("doppio", c.Opt_tx_doppio_abilitata, c.Opt_tx_doppio_disabilitata);
  opt("rete", c.Opt_tx_mancanza_rete_abilitata, c.Opt_tx_mancanza_rete_disabilitata);
  box("minuti", c.Text5);
  box("max", c.Txt_max_tentativi);
  for (const ComboBox& in : c.Cmb_in) list("in", in);
  box("indice", c.Txt_indice_can_princ);
  box("filtro", c.Text_f_ing2);
  list("dir", c.Cmb_dir_toni);
  box("errore", c.Txt_codice_errore);
  s << "riserva=" << c.riserva_1 << "," << c.riserva_2 << "," << c.riserva_3 << "," << c.riserva_4;
  return s.str();
}

// Dialogs that give a set answer and a host that only notes what it was asked, in one log.
struct FakeDialogs : FileDialogs {
  std::vector<std::string>& log;
  std::optional<std::string> answer;
  std::function<void()> while_shown;
  explicit FakeDialogs(std::vector<std::string>& l) : log(l) {}
  // Logs the kind, filter and index, runs while_shown so a test can inspect the window
  // mid-command, then returns answer; an empty answer acts as a cancel.
  std::optional<std::string> shown(const char* which, std::string_view filter, int index) {
    log.push_back(std::string(which) + " " + std::string(filter) + " " + std::to_string(index));
    if (while_shown) while_shown();
    return answer;
  }
  std::optional<std::string> show_open(std::string_view f, int i) override { return shown("open", f, i); }
  std::optional<std::string> show_save(std::string_view f, int i) override { return shown("save", f, i); }
};

// Only records the refresh and link calls in the shared log, leaving ordering checks to the tests.
struct FakeHost : FileCommandHost {
  std::vector<std::string>& log;
  explicit FakeHost(std::vector<std::string>& l) : log(l) {}
  void stop_refresh() override { log.push_back("stop_refresh"); }
  void start_refresh() override { log.push_back("start_refresh"); }
  void end_link() override { log.push_back("end_link"); }
};

using test_support::TempFolder;

}  // namespace vlt::record::testing
