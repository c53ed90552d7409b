/*
 * Turns a received record in dati_rec into the main window's controls. decodifica_dati copies the
 * record first. stage_fields then sets the frequency texts, options, lists and times from their
 * bytes. stage_network_codes then looks up the two network codes in the NetworkCodes directory and
 * selects their rows. It must run after stage_fields, because the exchange of the codes depends on
 * the Dir/Toni row that stage_fields selects. Last, an old configuration cuts the protocol list
 * down to four rows.
 */
#include "record/decoder.h"

#include <algorithm>
#include <array>
#include <span>

#include "form/numbers.h"
#include "record/codec.h"
#include "record/layout.h"
#include "record/time_texts.h"

namespace vlt::record {
namespace {

constexpr int kCentrali = 15;
constexpr int kPeriferiche = 20;

using Bytes = std::span<const std::uint8_t, kRecordSize>;

std::string frequency_text(Bytes r, std::size_t offset, std::uint8_t flag_bit, bool receive) {
  const ChannelWord w{r[offset], r[offset + 1],
                      static_cast<std::uint8_t>((r[off::USX] & flag_bit) ? 1 : 0)};
  return signed_text(shown_frequency(w, receive));
}

void show_output(ComboBox& list, TextBox& box, std::uint16_t w) {
  // Zero selects row 0 ("Bistabile") and empties the time box; any other value selects row 1
  // ("Monost.") and shows the time.
  if (w == 0) {
    list.select(0);
    box.text.clear();
    return;
  }
  list.select(1);
  box.text = output_time_text(w);
}

// Codes 8 and 16 select rows 4 and 5 with every model: a "QX" lists them too (a blank and
// "RV 700"), and this program writes both.
void show_protocol(ConfigControls& cfg, std::uint8_t b) {
  // The mask keeps bits 0, 1, 3 and 4. A code that maps to no row, such as 10, leaves the previous
  // selection in place.
  const int p = b & 27;
  if (p <= 3) {
    cfg.Cmb_protocollo.select(p);
  } else if (p == 8 || p == 16) {
    cfg.Cmb_protocollo.select(p == 8 ? 4 : 5);
  }
}

void stage_fields(ConfigControls& cfg, Bytes r) {
  cfg.Txt_rx1.text = frequency_text(r, off::rx1, usx::flag_rx1, true);
  cfg.Txt_tx1.text = frequency_text(r, off::tx1, usx::flag_tx1, false);
  cfg.Txt_rx2.text = frequency_text(r, off::rx2, usx::flag_rx2, true);
  cfg.Txt_tx2.text = frequency_text(r, off::tx2, usx::flag_tx2, false);

  const std::uint8_t usx_byte = r[off::USX];
  if (usx_byte & usx::funzione_rep) set_option(cfg.Opt_rep_attivata, cfg.Opt_rep_disattivata);
  else set_option(cfg.Opt_rep_disattivata, cfg.Opt_rep_attivata);
  if (usx_byte & usx::out7_no_risposta) set_option(cfg.Opt_out7_attivata, cfg.Opt_out7_disattivata);
  else set_option(cfg.Opt_out7_disattivata, cfg.Opt_out7_attivata);

  // The carried bytes come back in the reverse order.
  cfg.riserva_4 = r[off::riserva_1];
  // Reversed: the byte at riserva_1 + 3 goes back to riserva_1.
  cfg.riserva_3 = r[off::riserva_1 + 1];
  cfg.riserva_2 = r[off::riserva_1 + 2];
  cfg.riserva_1 = r[off::riserva_1 + 3];

  show_protocol(cfg, r[off::codice_protocollo]);
  cfg.Txt_cod_periferica.text = plain_text(word16(r, off::cod_periferica));

  const std::uint8_t aggancio = r[off::opzioni_aggancio];
  // Bit 5 is the reduction, the low 5 bits are the hook delay, and a clear bit 6 ticks "Eco
  // Finale".
  if (aggancio & 32) set_option(cfg.Opt_riduzione_abilitata, cfg.Opt_riduzione_disabilitata);
  else set_option(cfg.Opt_riduzione_disabilitata, cfg.Opt_riduzione_abilitata);
  cfg.Txt_rit_aggancio.text = hook_delay_text(aggancio & 31);
  cfg.Check1.value = (aggancio & 64) ? 0 : 1;

  cfg.Txt_codice_rep.text = plain_text(word16(r, off::codice_rep));
  cfg.Txt_tot_tentativi.text = plain_text(r[off::tot_tentativi]);
  cfg.Txt_primo_perif_rip.text = left_fit(plain_text(word16(r, off::primo_perif_rip)), 5);
  cfg.Txt_ultimo_perif_rip.text = left_fit(plain_text(word16(r, off::ultimo_perif_rip)), 5);

  std::string e = "Errore ";
  // The prefix "Errore " stays only when the code is not 0.
  decodifica_errore(r[off::codice_errore], e);
  cfg.Txt_codice_errore.text = e;

  for (std::size_t i = 0; i < 4; ++i)
    show_output(cfg.Cmb_uscita[i], cfg.Txt_uscita[i], word16(r, off::uscita1 + 2 * i));

  const std::uint8_t tx = r[off::opzioni_tx];
  if (tx & 1) set_option(cfg.Opt_tx_doppio_abilitata, cfg.Opt_tx_doppio_disabilitata);
  else set_option(cfg.Opt_tx_doppio_disabilitata, cfg.Opt_tx_doppio_abilitata);
  if (tx & 2) set_option(cfg.Opt_tx_mancanza_rete_abilitata, cfg.Opt_tx_mancanza_rete_disabilitata);
  else set_option(cfg.Opt_tx_mancanza_rete_disabilitata, cfg.Opt_tx_mancanza_rete_abilitata);
  // Bits 0 and 1 are the two options, and bits 2..7 are the minutes. For example, 43 gives both
  // options on and 10 minutes.
  cfg.Text5.text = plain_text((tx & 252) / 4);

  cfg.Txt_max_tentativi.text = plain_text(r[off::max_tentativi]);

  const std::uint8_t ingressi = r[off::ingressi];
  // A set bit i selects "Allarme" for input i + 1, and a clear bit selects "Stato".
  for (std::size_t i = 0; i < cfg.Cmb_in.size(); ++i) cfg.Cmb_in[i].select((ingressi >> i) & 1 ? 0 : 1);

  const std::uint8_t filtro = r[off::indice_filtro];
  const int h = filtro & 240;
  // Only the high nibbles 32, 64, 96 and 128 give an index (1..4); any other value leaves the
  // box's earlier text.
  if (h == 32 || h == 64 || h == 96 || h == 128) cfg.Txt_indice_can_princ.text = plain_text(h / 32);
  cfg.Text_f_ing2.text = plain_text(filtro & 15);

  cfg.Cmb_dir_toni.select(r[off::dir_toni] == 0 ? 0 : 1);
}

// Selects `row` of a selector. After the editor's "OK" the selectors can be empty: having the
// directory fill them first keeps a matched code from being lost. False when the row is still
// missing.
bool select_row(ComboBox& selector, int row, NetworkCodes& net) {
  if (row >= selector.list_count()) net.update_codice_rete();
  if (row >= selector.list_count()) return false;
  selector.select(row);
  return true;
}

void stage_network_codes(ConfigControls& cfg, NetworkCodes& net, Bytes r) {
  // With Q/QV on "Ripetuto", the central and peripheral codes are read from each other's offsets.
  const bool exchange = cfg.model() == kModelQQV && cfg.Cmb_dir_toni.list_index() == 1;
  const double central = word16(r, exchange ? off::cod_rete_2 : off::cod_rete_1);
  const double peripheral = word16(r, exchange ? off::cod_rete_1 : off::cod_rete_2);

  int c = 0;
  while (c < kCentrali && number_of(net.editor_central_code_box(c)) != central) ++c;
  // When no central code matches, the peripheral selector is left untouched.
  if (c == kCentrali || !select_row(cfg.Cmb_cod_rete_centrale, c, net)) {
    cfg.Cmb_cod_rete_centrale.set_text(kNonAssociato);
    return;
  }
  net.editor_save_matrix();

  int p = 0;
  // Only the first five characters of each of the central's 20 peripheral codes are compared.
  while (p < kPeriferiche &&
         number_of(std::string_view(net.peripheral_code(c, p)).substr(0, 5)) != peripheral)
    ++p;
  if (p == kPeriferiche || !select_row(cfg.Cmb_cod_rete_perif, p, net))
    cfg.Cmb_cod_rete_perif.set_text(kNonAssociato);
}

}  // namespace

void decodifica_errore(std::int16_t X, std::string& E) {
  static constexpr std::array<const char*, 13> kTexts{
      "",
      "freq. operativa TX",
      "freq. operativa RX",
      "freq. di prova  TX",
      "freq. di prova  RX",
      "non identificato",
      "per parametri non corretti",
      "test ROM",
      "test RAM",
      "test EEPROM",
      "test TIMER",
      "test WATCH-DOG",
      "test MODEM"};
  if (X == 0) {
    E = "Nessuno";
  } else if (X > 0 && X < static_cast<int>(kTexts.size())) {
    E += kTexts[static_cast<std::size_t>(X)];
  } else {
    E += "in fase di autodiagnosi";
  }
}

bool decodifica_dati(ConfigControls& cfg, NetworkCodes& net) {
  // A short record changes no control; bytes past the 57th are ignored.
  if (cfg.dati_rec.size() < kRecordSize) return false;
  // A copy: the selectors' handling runs inside the decoder and must not pull the record away.
  Record rec{};
  std::copy_n(cfg.dati_rec.begin(), kRecordSize, rec.begin());
  const Bytes r(rec);
  stage_fields(cfg, r);
  // This must follow stage_fields, which selects the Dir/Toni row this step reads.
  stage_network_codes(cfg, net, r);
  if (cfg.Check2.value == 1) {
    // An old configuration has the first four protocols only; the one read stays chosen when it
    // is among them, or the refresh would put "MERIDAN" in its place.
    const int row = cfg.Cmb_protocollo.list_index();
    cfg.Cmb_protocollo.clear();
    for (const char* item : {"MERIDAN", "KZT 61", "DWQ", "KZT 62"}) cfg.Cmb_protocollo.add_item(item);
    // A protocol row of 4 or 5, or none at all, leaves the shortened list with no selection.
    if (row >= 0 && row < cfg.Cmb_protocollo.list_count()) cfg.Cmb_protocollo.select(row);
  }
  return true;
}

}  // namespace vlt::record
