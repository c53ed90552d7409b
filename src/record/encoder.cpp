/*
 * Builds the programming packet from the main window's controls in two stages. comma_stage checks
 * nine text boxes for commas. packet_stage clears cfg.pack and appends each field in record order,
 * checking each value just before it is appended. Every Builder helper appends to cfg.pack; a
 * refused value goes through refuse, which shows the message, sets errore_pack to 1 and returns
 * false, so the caller stops at once. usx_ gathers the channel flag bits while the four frequency
 * words are appended, and is written as one byte after them. create_pack copies pack to
 * last_good_pack only when both stages succeed.
 */
#include "record/encoder.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "form/colours.h"
#include "form/numbers.h"
#include "record/codec.h"
#include "record/layout.h"

namespace vlt::record {
namespace {

// An empty callback makes the notice silent, but the caller still refuses.
void notify(const Notify& my_message, const std::string& text) {
  if (my_message) my_message(text);
}

// Row 0 for a list the user left without a selection ("Dir/Toni", "Bistabile", "Allarme").
void default_row(ComboBox& list) {
  if (list.list_index() == -1) list.select(0);
}

// A whole number that has to fit 0..max; comparisons written so that NaN fails too.
bool fits(double v, double max) { return v >= 0 && v <= max; }

// One packet build. The references it holds must outlive it, and usx_ is its only state of its
// own.
class Builder {
 public:
  Builder(ConfigControls& cfg, NetworkCodes& net, const Notify& my_message)
      : cfg_(cfg), net_(net), my_message_(my_message) {}

  bool comma_stage();
  bool packet_stage();

 private:
  // Returns false so that each check can be written as return refuse(...); errore_pack stays 1
  // until a whole build succeeds in create_pack.
  bool refuse(const char* text) {
    notify(my_message_, text);
    cfg_.errore_pack = 1;
    return false;
  }
  // Offsets are set purely by the order of appends, so adding or skipping one shifts every later
  // field and the ranges of both checksums.
  void append(std::uint8_t b) { cfg_.pack.push_back(b); }
  void append(ChannelWord w) {
    append(w.first);
    append(w.second);
  }
  // Low byte first, then high.
  void append(Split16 s) {
    append(s.lsb);
    append(s.msb);
  }
  // A 16-bit field through BIN2BCD; a number that would be cut is refused with `text`.
  bool append16(double v, const char* text) {
    const std::optional<Split16> s = bin2bcd(v);
    if (!s) return refuse(text);
    append(*s);
    return true;
  }
  // One byte of a rounded number; a number outside 0..255 is refused with `text`.
  bool append_byte(double v, const char* text) {
    // Rounding comes before the range check, so 255.4 passes as 255, while 255.5 rounds to 256 and
    // is refused.
    const double r = round_half_even(v);
    if (!fits(r, 255)) return refuse(text);
    append(static_cast<std::uint8_t>(r));
    return true;
  }
  // ftob converts the frequency with the given shift. A word with its flag set adds flag_bit to
  // usx_, which is written only after all four channels.
  bool channel(double typed, int shift, std::uint8_t flag_bit, const char* text) {
    const std::optional<ChannelWord> w = ftob(typed, shift);
    if (!w) return refuse(text);
    append(*w);
    if (w->flag) usx_ = static_cast<std::uint8_t>(usx_ | flag_bit);
    return true;
  }
  bool receive(const TextBox& box, bool channel_must_be_valid, std::uint8_t flag_bit,
               const char* text);
  bool network_code(const std::string& code_text) {
    return append16(number_of(code_text), "Codice di rete fuori range.");
  }
  bool rete_1(int protocollo);
  bool rete_2(int protocollo);
  bool outputs();
  bool opzioni_tx();
  bool indice_filtro(int protocollo);

  ConfigControls& cfg_;
  NetworkCodes& net_;
  const Notify& my_message_;
  // Flag bits for the USX byte; packet_stage clears it before the first channel.
  std::uint8_t usx_ = 0;
};

// Stops at the first box holding a comma and colours it yellow. Boxes checked before it go back to
// the window background, and later boxes keep their colour. if_comma reports every comma, so a
// text with two commas shows two messages.
bool Builder::comma_stage() {
  const std::array<TextBox*, 9> boxes{&cfg_.Txt_rx1,       &cfg_.Txt_tx1,       &cfg_.Txt_rx2,
                                      &cfg_.Txt_tx2,       &cfg_.Txt_uscita[0], &cfg_.Txt_uscita[1],
                                      &cfg_.Txt_uscita[2], &cfg_.Txt_uscita[3], &cfg_.Txt_rit_aggancio};
  for (TextBox* box : boxes) {
    if_comma(cfg_, box->text, my_message_);
    if (cfg_.errore) {
      box->back_colour = colours::yellow;
      cfg_.errore_pack = 1;
      return false;
    }
    box->back_colour = colours::window_background;
  }
  return true;
}

// A receive frequency in the VHF or UHF band gets that band's receive shift. A frequency outside
// both bands is refused only when the channel must be valid: always for Ch1, and for Ch2 only when
// Opt_tx_doppio_abilitata is set.
bool Builder::receive(const TextBox& box, bool channel_must_be_valid, std::uint8_t flag_bit,
                      const char* text) {
  const double f = number_of(box.text);
  if (in_vhf(f)) return channel(f, kShiftRxVhf, flag_bit, text);
  if (in_uhf(f)) return channel(f, kShiftRxUhf, flag_bit, text);
  if (channel_must_be_valid) return refuse(text);
  return channel(f, 0, flag_bit, text);  // an unused channel is carried as typed, when it can be
}

// A missing central selection is refused only for the DWQ row; any other protocol falls back to
// central 0. With Dir/Toni on row 0 the central code is sent, otherwise the peripheral code of
// that central.
bool Builder::rete_1(int protocollo) {
  int c = cfg_.Cmb_cod_rete_centrale.list_index();
  if (c == -1 && protocollo == kRowDWQ) return refuse("Codice di rete non associato!");
  if (c < 0) c = 0;
  // This selection may change here, and rete_2 and the final dir_toni byte both read it.
  default_row(cfg_.Cmb_dir_toni);
  if (cfg_.Cmb_dir_toni.list_index() == 0) return network_code(net_.central_code(c));
  int p = cfg_.Cmb_cod_rete_perif.list_index();
  // As in "Dir/Toni": peripheral 0's code is never sent in place of one the table lacks.
  if (p == -1 && protocollo == kRowDWQ) return refuse("Codice di rete periferia non associato!");
  if (p < 0) p = 0;
  return network_code(net_.peripheral_code(c, p));
}

// Must run after rete_1, which has already given Dir/Toni a row. It sends the other code: with
// Dir/Toni on row 0 the peripheral code, otherwise the central code.
bool Builder::rete_2(int protocollo) {
  int c = cfg_.Cmb_cod_rete_centrale.list_index();
  if (c < 0) c = 0;
  if (cfg_.Cmb_dir_toni.list_index() != 0) return network_code(net_.central_code(c));
  int p = cfg_.Cmb_cod_rete_perif.list_index();
  if (p == -1 && protocollo == kRowDWQ) return refuse("Codice di rete periferia non associato!");
  if (p < 0) p = 0;
  return network_code(net_.peripheral_code(c, p));
}

bool Builder::outputs() {
  static constexpr std::array<const char*, 4> kTexts{
      "Tempo uscita 1 fuori range.", "Tempo uscita 2 fuori range.",
      "Tempo uscita 3 fuori range.", "Tempo uscita 4 fuori range."};
  for (std::size_t i = 0; i < 4; ++i) {
    ComboBox& list = cfg_.Cmb_uscita[i];
    default_row(list);
    // Row 0 sends 0 units whatever the time text holds. Other rows turn seconds into units before
    // BCD.
    const double units = list.list_index() == 0 ? 0.0 : number_of(cfg_.Txt_uscita[i].text) / kUnitaUscita;
    if (!append16(units, kTexts[i])) return false;
  }
  return true;
}

// Bits 0 and 1 hold the two options, and the rounded minutes are stored times 4. For example, both
// options and 10 minutes give 3 + 40 = 43. The range is checked on the typed value, and 64 minutes
// (256) is refused.
bool Builder::opzioni_tx() {
  const int flags = (cfg_.Opt_tx_doppio_abilitata.value ? 1 : 0) +
                    (cfg_.Opt_tx_mancanza_rete_abilitata.value ? 2 : 0);
  const double m = number_of(cfg_.Text5.text);
  // The minutes are rounded on their own, so a fraction can never reach the flag bits.
  const double minutes = round_half_even(m);
  if (!(m >= 0 && m <= cfg_.range_rete) || flags + 4 * minutes > 255)
    return refuse("Tx per mancanza rete  Tempo Fuori Range!");
  append(static_cast<std::uint8_t>(flags + 4 * static_cast<int>(minutes)));
  return true;
}

// The index 1..4 is stored as 32 * k, so k = 2 with filter 7 gives 71. Only exact whole values
// match, so 2.5 does not. An index outside 1..4 is refused for RV700 and sent as 0 for other
// protocols.
bool Builder::indice_filtro(int protocollo) {
  const double k = number_of(cfg_.Txt_indice_can_princ.text);
  int index_part = 0;
  if (k == 1 || k == 2 || k == 3 || k == 4) {
    index_part = 32 * static_cast<int>(k);
  } else if (protocollo == kRowRV700) {
    return refuse("Indice ch. principale fuori range.");
  }
  const double f = number_of(cfg_.Text_f_ing2.text);
  const double filter = round_half_even(f);
  // A rounded filter above 15 is refused, so it can never reach the index bits.
  if (!(f >= 0 && f <= cfg_.range_filtro_ing2) || filter > 15)
    return refuse("Filtro Ing 2 Fuori Range!");
  append(static_cast<std::uint8_t>(index_part + static_cast<int>(filter)));
  return true;
}

bool Builder::packet_stage() {
  const int protocollo = cfg_.Cmb_protocollo.list_index();
  // Clearing here means a failed check leaves a partial pack, while last_good_pack keeps the last
  // complete build.
  cfg_.pack.clear();
  append(kByteInizio);
  append(kByteComando);
  usx_ = 0;

  const bool ch2 = cfg_.Opt_tx_doppio_abilitata.value;
  if (!receive(cfg_.Txt_rx1, true, usx::flag_rx1, "Frequenza RX Ch1 fuori range!")) return false;
  const double tx1 = number_of(cfg_.Txt_tx1.text);
  // TX frequencies must lie in a band but take no shift, unlike receive frequencies.
  if (!in_vhf(tx1) && !in_uhf(tx1)) return refuse("Frequenza TX Ch1 fuori range!");
  if (!channel(tx1, 0, usx::flag_tx1, "Frequenza TX Ch1 fuori range!")) return false;
  if (!receive(cfg_.Txt_rx2, ch2, usx::flag_rx2, "Frequenza RX Ch2 fuori range!")) return false;
  const double tx2 = number_of(cfg_.Txt_tx2.text);
  // With Ch2 off, tx2 is not band-checked, but ftob can still refuse it.
  if (ch2 && !in_vhf(tx2) && !in_uhf(tx2)) return refuse("Frequenza TX Ch2 fuori range!");
  if (!channel(tx2, 0, usx::flag_tx2, "Frequenza TX Ch2 fuori range!")) return false;

  usx_ = static_cast<std::uint8_t>(usx_ | usx::always);
  if (cfg_.Opt_out7_attivata.value) usx_ = static_cast<std::uint8_t>(usx_ | usx::out7_no_risposta);
  if (cfg_.Opt_rep_attivata.value) usx_ = static_cast<std::uint8_t>(usx_ | usx::funzione_rep);
  append(usx_);

  // Each value is cast to its low 8 bits. The zero byte after the reserved bytes is byte_zero_15.
  for (int r : {cfg_.riserva_1, cfg_.riserva_2, cfg_.riserva_3, cfg_.riserva_4})
    append(static_cast<std::uint8_t>(r));
  append(0);

  // A protocol row outside kProtocolCodes gives code 0; this includes no selection at all (-1).
  int code = protocollo >= 0 && protocollo < static_cast<int>(kProtocolCodes.size())
                 ? kProtocolCodes[static_cast<std::size_t>(protocollo)]
                 : 0;
  if (cfg_.Opt_out7_attivata.value) code += 128;
  append(static_cast<std::uint8_t>(code));

  const double periferica = number_of(cfg_.Txt_cod_periferica.text);
  const double n = round_down(periferica);
  // 99999 may be the limit, but the field holds 16 bits.
  if (!(periferica >= 1 && periferica <= cfg_.range_periferica) || n > 65535)
    return refuse("Codice periferica fuori range.");
  append(static_cast<std::uint8_t>(static_cast<int>(n) % 256));
  append(static_cast<std::uint8_t>(static_cast<int>(n) / 256));
  append(0);

  const double aggancio = number_of(cfg_.Txt_rit_aggancio.text);
  // Both ends are excluded. The value in units is rounded and masked to bits 0 to 4; bit 5 is set
  // by riduzione, and bit 6 is set when Check1 is clear.
  if (!(aggancio > 0.1 && aggancio < 2))
    return refuse("Tempo di aggancio fuori range. (virgola non valida)");
  int opzioni = static_cast<int>(round_half_even(aggancio / kUnitaUscita)) & 31;
  if (cfg_.Opt_riduzione_abilitata.value) opzioni += 32;
  if (cfg_.Check1.value == 0) opzioni += 64;
  append(static_cast<std::uint8_t>(opzioni));

  const double rep = number_of(cfg_.Txt_codice_rep.text);
  // Sent as plain binary, low byte first, with the fraction dropped. For example, 300.7 gives high
  // 1 and low 44.
  if (!(rep >= 0 && rep < 65536)) return refuse("Codice ripetitore fuori range.");
  const double high = round_down(rep / 256);
  append(static_cast<std::uint8_t>(round_down(rep - 256 * high)));
  append(static_cast<std::uint8_t>(high));

  if (!rete_1(protocollo)) return false;
  if (!append_byte(number_of(cfg_.Txt_tot_tentativi.text), "Tentativi totali fuori range."))
    return false;
  if (!append16(number_of(cfg_.Txt_primo_perif_rip.text), "Primo perif. rip. fuori range."))
    return false;
  if (!append16(number_of(cfg_.Txt_ultimo_perif_rip.text), "Ultimo perif. rip. fuori range."))
    return false;
  if (!rete_2(protocollo)) return false;

  // At this point pack ends just before checksum_1. The range starts at rx1, so the start and
  // command bytes lie outside it.
  append(checksum(cfg_.pack, off::rx1, off::checksum_1 - 1));
  append(static_cast<std::uint8_t>(cfg_.codice_errore));

  if (!outputs()) return false;
  if (!opzioni_tx()) return false;
  if (!append_byte(number_of(cfg_.Txt_max_tentativi.text), "Tentativi per canale fuori range."))
    return false;

  // Little-endian: 255 gives 0xFF then 0x00.
  const auto gruppo = static_cast<std::uint16_t>(cfg_.gruppo);
  append(static_cast<std::uint8_t>(gruppo & 0xFF));
  append(static_cast<std::uint8_t>(gruppo >> 8));
  append(cfg_.posizione);

  int ingressi = 0;
  // Bit i is set when input list i is on row 0. A list with no selection is first moved to row 0,
  // so it sets its bit too.
  for (std::size_t i = 0; i < cfg_.Cmb_in.size(); ++i) {
    default_row(cfg_.Cmb_in[i]);
    if (cfg_.Cmb_in[i].list_index() == 0) ingressi |= 1 << i;
  }
  append(static_cast<std::uint8_t>(ingressi));

  // Each time is divided by 2.5 and rounded. With the values Form_Load sets, 450, 200 and 130
  // become 180, 80 and 52.
  for (std::int16_t t : {cfg_.slot_aggancio, cfg_.assestamento_TX, cfg_.assestamento_PLL})
    append(static_cast<std::uint8_t>(round_half_even(t / 2.5)));

  if (!indice_filtro(protocollo)) return false;
  append(cfg_.model() == kModelQX ? 0 : 2);
  default_row(cfg_.Cmb_dir_toni);
  append(cfg_.Cmb_dir_toni.list_index() == 0 ? 0 : 1);
  // Covers uscita1 up to the byte before checksum_2.
  append(checksum(cfg_.pack, off::uscita1, off::checksum_2 - 1));
  append(kByteChiusura);
  append(kByteFine);
  return true;
}

}  // namespace

void if_comma(ConfigControls& cfg, std::string_view STR_CK, const Notify& my_message) {
  // Cleared first, so an earlier failure does not carry over.
  cfg.errore = false;
  for (char ch : STR_CK) {
    if (ch != ',') continue;
    notify(my_message, "Virgole non consentite");
    cfg.errore = true;
  }
}

void create_pack(ConfigControls& cfg, NetworkCodes& net, const Notify& my_message) {
  Builder b(cfg, net, my_message);
  // Because of the short-circuit, packet_stage never runs after a comma failure, so pack stays as
  // it was.
  if (!b.comma_stage() || !b.packet_stage()) return;
  cfg.errore_pack = 0;
  cfg.last_good_pack = cfg.pack;
}

}  // namespace vlt::record
