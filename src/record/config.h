#pragma once
// The configuration of one peripheral as the main window holds it: each value in the control that
// shows it, in that control's form, beside the values that travel with a configuration without
// being edited (device model, protocol list, fixed parameters, carried bytes, limits).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "form/controls.h"

namespace vlt::record {

inline constexpr std::string_view kModelQX = "QX";
inline constexpr std::string_view kModelQQV = "Q/QV";
inline constexpr std::string_view kModelNone = "  ---";

// Protocol rows by model, and the code each row sends.
std::vector<std::string> lista_protocolli(std::string_view model);
inline constexpr std::array<std::uint8_t, 6> kProtocolCodes{0, 1, 2, 3, 8, 16};
inline constexpr int kRowDWQ = 2;
inline constexpr int kRowRV700 = 5;

// The upper limit of the peripheral code by protocol row and model caption.
int range_periferica_for(int protocol_row, std::string_view model);
inline constexpr int kRangeRete = 60;
inline constexpr int kRangeFiltroIng2 = 15;

struct ConfigControls {
  // Channel frequencies; the channel-2 frame is what the refresh disables.
  TextBox Txt_rx1, Txt_tx1, Txt_rx2, Txt_tx2;
  Frame Frm_req_ch2{"Frequenze Ch2"};

  // Repeater function and its code.
  OptionButton Opt_rep_attivata, Opt_rep_disattivata;
  TextBox Txt_codice_rep;
  Label Lbl_cod_rep_mono{"Codice Rep. mono."};

  OptionButton Opt_out7_attivata, Opt_out7_disattivata;
  ComboBox Cmb_protocollo{"Non selezionato"};

  TextBox Txt_cod_periferica;
  Label Lbl_min_range{"1 -"};
  Label Lbl_range_periferica{"---"};
  Label Lbl_tipo_periferica{std::string(kModelNone)};  // the device model

  TextBox Txt_rit_aggancio;
  OptionButton Opt_riduzione_abilitata, Opt_riduzione_disabilitata;
  CheckBox Check1;  // "Eco Finale"

  // Network-code selectors; their handling belongs to the network-code directory.
  ComboBox Cmb_cod_rete_centrale{"Non trovato"};
  ComboBox Cmb_cod_rete_perif{"Non associato"};

  TextBox Txt_tot_tentativi, Txt_max_tentativi;
  TextBox Txt_primo_perif_rip, Txt_ultimo_perif_rip;

  std::array<ComboBox, 4> Cmb_uscita{};  // Cmb_uscita1 .. Cmb_uscita4
  std::array<TextBox, 4> Txt_uscita{};   // Txt_uscita1 .. Txt_uscita4

  OptionButton Opt_tx_doppio_abilitata, Opt_tx_doppio_disabilitata;
  OptionButton Opt_tx_mancanza_rete_abilitata, Opt_tx_mancanza_rete_disabilitata;
  TextBox Text5;  // minutes of the mains-failure transmission

  std::array<ComboBox, 8> Cmb_in{};  // Cmb_in(0) .. Cmb_in(7): inputs 1 .. 8

  TextBox Txt_indice_can_princ;
  Frame Frm_indice_princ{"Indice ch principale"};
  TextBox Text_f_ing2;
  ComboBox Cmb_dir_toni{"Dir/Toni"};

  // Mode switches.
  CheckBox Check2;                // "Config Old"
  CheckBox Chk_load_conf{1, true};  // "Carica dati da per."

  // The peripheral's error code: the text shown, and the value every packet sends (always 0).
  TextBox Txt_codice_errore;
  std::int16_t codice_errore = 0;

  // Fixed device parameters.
  std::int16_t gruppo = 255;
  std::uint8_t posizione = 55;
  std::int16_t slot_aggancio = 450;
  std::int16_t assestamento_TX = 200;
  std::int16_t assestamento_PLL = 130;

  // Carried bytes, sent in every packet and replaced (in reverse order) by every record read.
  int riserva_1 = 152, riserva_2 = 118, riserva_3 = 84, riserva_4 = 50;

  // Upper limits, as the refresh last set them.
  int range_periferica = 99999;
  int range_rete = kRangeRete;
  int range_filtro_ing2 = kRangeFiltroIng2;

  // The encoder's and the reader's records. `pack` is the packet as the last build left it (only
  // its first bytes after a failed check); `last_good_pack` is what a send or a save may use.
  std::vector<std::uint8_t> pack;
  std::vector<std::uint8_t> last_good_pack;
  int errore_pack = 0;  // 0 when the last build succeeded, 1 when a check failed
  bool errore = false;  // the last comma check found a comma
  std::vector<std::uint8_t> dati_rec;

  const std::string& model() const { return Lbl_tipo_periferica.caption; }

  // The fixed rows of the output, input and network-mode lists, added once when the window loads.
  void add_fixed_rows();
  // Empties the protocol list and adds the rows of `model` (no row selected).
  void fill_protocol_list(std::string_view model);
};

}  // namespace vlt::record
