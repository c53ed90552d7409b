/*
 * Checks that decodifica_dati turns a received record in dati_rec into control values, and that
 * decodifica_errore maps an error code to its text. Most tests start from an all-zero record of
 * kRecordSize bytes, write one field at its layout offset, decode it through the decode helper and
 * compare box texts, option values and list rows. The network-code tests preload the fake network
 * table in Window::net and count its save and update calls. One test runs create_pack after
 * decoding, to see the stored reserve bytes go back out in the rebuilt pack.
 */
#include "record/decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/encoder.h"
#include "record/layout.h"
#include "record_fixtures.h"

namespace vlt::record {
namespace {

using testing::kExamplePacket;
using testing::snapshot;
using testing::Window;

// Baseline record: every field is zero, so a test changes only the bytes it is about.
std::vector<std::uint8_t> zeros() { return std::vector<std::uint8_t>(kRecordSize, 0); }

// Little-endian: the low byte goes at offset and the high byte after it. For example, 2003 =
// 0x07D3 is written as 0xD3 then 0x07. The callers only pass values that fit in 16 bits.
void put16(std::vector<std::uint8_t>& r, std::size_t offset, int v) {
  r[offset] = static_cast<std::uint8_t>(v & 0xFF);
  r[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The record is taken by value and moved into dati_rec. A failed ASSERT_TRUE returns from this
// helper only, so the calling test still runs the rest of its expectations against whatever the
// decoder left.
void decode(Window& w, std::vector<std::uint8_t> record) {
  w.cfg.dati_rec = std::move(record);
  ASSERT_TRUE(decodifica_dati(w.cfg, w.net));
}

TEST(Decoder, ShowsTheReferencePacketAndARebuildReversesTheCarriedBytes) {
  Window w(kModelQX);
  ConfigControls& c = w.cfg;
  c.Txt_indice_can_princ.text = "7";
  decode(w, kExamplePacket);

  EXPECT_EQ(c.Txt_rx1.text, " 150");
  EXPECT_EQ(c.Txt_tx1.text, " 433.5");
  EXPECT_EQ(c.Txt_rx2.text, " 161");
  EXPECT_EQ(c.Txt_tx2.text, " 161");
  EXPECT_TRUE(c.Opt_rep_attivata.value && !c.Opt_rep_disattivata.value);
  EXPECT_TRUE(c.Opt_out7_disattivata.value && !c.Opt_out7_attivata.value);
  // The four reserve bytes are kept in riserva_1..riserva_4, so a later build can send them on.
  EXPECT_EQ(c.riserva_4, 152);
  EXPECT_EQ(c.riserva_3, 118);
  EXPECT_EQ(c.riserva_2, 84);
  EXPECT_EQ(c.riserva_1, 50);
  EXPECT_EQ(c.Cmb_protocollo.list_index(), 2);
  EXPECT_EQ(c.Txt_cod_periferica.text, "1000");
  EXPECT_TRUE(c.Opt_riduzione_abilitata.value);
  EXPECT_EQ(c.Txt_rit_aggancio.text, " .5");
  EXPECT_EQ(c.Check1.value, 1);
  EXPECT_EQ(c.Txt_codice_rep.text, "5");
  EXPECT_EQ(c.Txt_tot_tentativi.text, "3");
  // The repeater range boxes are padded on the right to five characters.
  EXPECT_EQ(c.Txt_primo_perif_rip.text, "1    ");
  EXPECT_EQ(c.Txt_ultimo_perif_rip.text, "10   ");
  EXPECT_EQ(c.Txt_codice_errore.text, "Nessuno");
  EXPECT_EQ(c.Cmb_uscita[0].text(), "Monost.");
  EXPECT_EQ(c.Txt_uscita[0].text, "2");
  for (int i : {1, 2}) {
    EXPECT_EQ(c.Cmb_uscita[i].text(), "Bistabile");
    EXPECT_EQ(c.Txt_uscita[i].text, "");
  }
  EXPECT_EQ(c.Cmb_uscita[3].text(), "Monost.");
  EXPECT_EQ(c.Txt_uscita[3].text, "60");
  EXPECT_TRUE(c.Opt_tx_doppio_disabilitata.value);
  EXPECT_TRUE(c.Opt_tx_mancanza_rete_abilitata.value);
  EXPECT_EQ(c.Text5.text, "10");
  EXPECT_EQ(c.Txt_max_tentativi.text, "2");
  EXPECT_EQ(c.Cmb_in[0].text(), "Allarme");
  for (int i = 1; i < 8; ++i) EXPECT_EQ(c.Cmb_in[i].text(), "Stato");
  EXPECT_EQ(c.Txt_indice_can_princ.text, "7");
  EXPECT_EQ(c.Text_f_ing2.text, "3");
  EXPECT_EQ(c.Cmb_dir_toni.list_index(), 0);
  EXPECT_EQ(c.Cmb_cod_rete_centrale.list_index(), 0);  // 1234
  EXPECT_EQ(c.Cmb_cod_rete_perif.list_index(), 0);     // 17

  c.Txt_indice_can_princ.text = "";
  create_pack(c, w.net, w.notify);
  ASSERT_EQ(c.errore_pack, 0) << (w.notices.empty() ? "" : w.notices[0]);
  // The rebuild writes riserva_1 through riserva_4 in that order from off::riserva_1, so the
  // carried bytes read 50, 84, 118, 152.
  const std::vector<std::uint8_t> carried(c.pack.begin() + off::riserva_1,
                                          c.pack.begin() + off::riserva_1 + 4);
  EXPECT_EQ(carried, (std::vector<std::uint8_t>{50, 84, 118, 152}));
}

TEST(Decoder, ShowsARecordOfZeros) {
  Window w;
  ConfigControls& c = w.cfg;
  c.Txt_indice_can_princ.text = "3";
  decode(w, zeros());
  for (const TextBox* b : {&c.Txt_rx1, &c.Txt_tx1, &c.Txt_rx2, &c.Txt_tx2}) EXPECT_EQ(b->text, " 161");
  for (const TextBox* b : {&c.Txt_cod_periferica, &c.Txt_codice_rep, &c.Txt_tot_tentativi,
                           &c.Txt_max_tentativi, &c.Text5, &c.Text_f_ing2})
    EXPECT_EQ(b->text, "0");
  EXPECT_EQ(c.Txt_primo_perif_rip.text, "0    ");
  EXPECT_EQ(c.Txt_ultimo_perif_rip.text, "0    ");
  EXPECT_EQ(c.Txt_rit_aggancio.text, " 0");
  for (const OptionButton* o : {&c.Opt_rep_disattivata, &c.Opt_out7_disattivata,
                                &c.Opt_riduzione_disabilitata, &c.Opt_tx_doppio_disabilitata,
                                &c.Opt_tx_mancanza_rete_disabilitata})
    EXPECT_TRUE(o->value);
  EXPECT_EQ(c.Check1.value, 1);
  EXPECT_EQ(c.Txt_codice_errore.text, "Nessuno");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.Cmb_uscita[i].text(), "Bistabile");
    EXPECT_EQ(c.Txt_uscita[i].text, "");
  }
  for (const ComboBox& in : c.Cmb_in) EXPECT_EQ(in.text(), "Stato");
  EXPECT_EQ(c.Cmb_dir_toni.text(), "Dir/Toni");
  EXPECT_EQ(c.Cmb_protocollo.list_index(), 0);
  // With indice_filtro at 0 the index box keeps the text it had before decoding.
  EXPECT_EQ(c.Txt_indice_can_princ.text, "3");
  // Central code 0: no editor box reads 0, so it is not associated.
  EXPECT_EQ(c.Cmb_cod_rete_centrale.text(), kNonAssociato);
}

TEST(Decoder, HookDelayTextForEveryValue) {
  // In tenths of a second, but for the two edges the encoder's check refuses in tenths (" .1"
  // and " 2"): they show the times it accepts for the same units.
  const char* texts[32] = {" 0",   " .15", " .3",  " .4",  " .5",  " .7",  " .8",  " .9",
                           " 1",   " 1.2", " 1.3", " 1.4", " 1.6", " 1.7", " 1.8", " 1.95",
                           " 2.1", " 2.2", " 2.4", " 2.5", " 2.6", " 2.8", " 2.9", " 3",
                           " 3.1", " 3.3", " 3.4", " 3.5", " 3.7", " 3.8", " 3.9", " 4.1"};
  // Each k gets a fresh window and record. The value sits in the low five bits of
  // opzioni_aggancio, so 32 values cover every code.
  for (int k = 0; k < 32; ++k) {
    Window w;
    auto r = zeros();
    r[off::opzioni_aggancio] = static_cast<std::uint8_t>(k | 128);  // bit 7 is not read
    decode(w, r);
    EXPECT_EQ(w.cfg.Txt_rit_aggancio.text, texts[k]) << k;
  }
}

// The fourth output's 16-bit word is at uscita1 + 6, with two bytes per output. Zero units means
// Bistabile with an empty time. Otherwise a whole-second text is used when it maps back to the
// same units (458 gives "60", 8 gives "1"), and tenths are used if not (500 gives "65.5").
TEST(Decoder, OutputTimesInWholeSecondsWhereTheyComeBackElseInTenths) {
  const struct {
    int units;
    const char* list;
    const char* seconds;
  } cases[] = {{0, "Bistabile", ""},       {1, "Monost.", ".1"},        {3, "Monost.", ".4"},
               {4, "Monost.", ".5"},       {8, "Monost.", "1"},         {76, "Monost.", "10"},
               {500, "Monost.", "65.5"},   {1500, "Monost.", "196.5"},  {2500, "Monost.", "327.5"},
               {458, "Monost.", "60"},     {64885, "Monost.", "8500"},  {65534, "Monost.", "8585"},
               {65535, "Monost.", "8585.1"},
               // A tenth that falls on a half goes to the even digit: 19.65 s and 6.55 s.
               {150, "Monost.", "19.6"},   {50, "Monost.", "6.6"}};
  for (const auto& k : cases) {
    Window w;
    // The box is preset to "stale" to prove the decoder overwrites it, even with the empty text of
    // a Bistabile output.
    w.cfg.Txt_uscita[3].text = "stale";
    auto r = zeros();
    put16(r, off::uscita1 + 6, k.units);
    decode(w, r);
    EXPECT_EQ(w.cfg.Cmb_uscita[3].text(), k.list) << k.units;
    EXPECT_EQ(w.cfg.Txt_uscita[3].text, k.seconds) << k.units;
  }
}

// The high bits of 130 and 225 do not change the row, which comes out as 2 and 1. Bytes 4 and 5
// also give rows 0 and 1. Under each model, 8 and 16 give rows 4 and 5, while 24 under Q/QV gives
// no row.
TEST(Decoder, ProtocolRowByByteAndModel) {
  const struct {
    int byte;
    std::string_view model;
    int row;
  } cases[] = {{130, kModelQX, 2}, {4, kModelQX, 0},    {5, kModelQX, 1},   {3, kModelQX, 3},
               {8, kModelQX, 4},   {16, kModelQX, 5},   {8, kModelQQV, 4},  {16, kModelQQV, 5},
               {24, kModelQQV, -1}, {16, kModelNone, 5}, {224 + 1, kModelQQV, 1}};
  for (const auto& k : cases) {
    Window w(k.model);
    auto r = zeros();
    r[off::codice_protocollo] = static_cast<std::uint8_t>(k.byte);
    decode(w, r);
    EXPECT_EQ(w.cfg.Cmb_protocollo.list_index(), k.row) << k.byte << " " << k.model;
  }
  // A code that selects nothing leaves the list alone rather than clearing a selection.
  for (int byte : {24, 27, 25}) {
    Window w(kModelQX);
    w.cfg.Cmb_protocollo.select(1);
    auto r = zeros();
    r[off::codice_protocollo] = static_cast<std::uint8_t>(byte);
    decode(w, r);
    EXPECT_EQ(w.cfg.Cmb_protocollo.list_index(), 1) << byte;
  }
}

// The call replaces the whole string, so the "Errore " prefix never survives: code 0 yields just
// "Nessuno". Codes above 12, and negative ones, share the autodiagnosi text. The double spaces in
// codes 3 and 4 are part of the expected text.
TEST(Decoder, ErrorTexts) {
  const struct {
    std::int16_t code;
    const char* text;
  } cases[] = {{0, "Nessuno"},
               {1, "Errore freq. operativa TX"},
               {2, "Errore freq. operativa RX"},
               {3, "Errore freq. di prova  TX"},
               {4, "Errore freq. di prova  RX"},
               {5, "Errore non identificato"},
               {6, "Errore per parametri non corretti"},
               {7, "Errore test ROM"},
               {8, "Errore test RAM"},
               {9, "Errore test EEPROM"},
               {10, "Errore test TIMER"},
               {11, "Errore test WATCH-DOG"},
               {12, "Errore test MODEM"},
               {13, "Errore in fase di autodiagnosi"},
               {255, "Errore in fase di autodiagnosi"},
               {-1, "Errore in fase di autodiagnosi"}};
  for (const auto& k : cases) {
    std::string e = "Errore ";
    decodifica_errore(k.code, e);
    EXPECT_EQ(e, k.text) << k.code;
  }
  // Through a whole record, error byte 200 shows the same catch-all text, while the codice_errore
  // field stays 0.
  Window w;
  auto r = zeros();
  r[off::codice_errore] = 200;
  decode(w, r);
  EXPECT_EQ(w.cfg.Txt_codice_errore.text, "Errore in fase di autodiagnosi");
  EXPECT_EQ(w.cfg.codice_errore, 0);
}

TEST(Decoder, BitFieldsAndPaddedNumbers) {
  Window w;
  ConfigControls& c = w.cfg;
  c.Txt_indice_can_princ.text = "2";
  auto r = zeros();
  // The comment's numbers: 79 = 64 + 15, giving delay code 15 (" 1.95"), Check1 0 from bit 6, and
  // reduction off because bit 5 is clear.
  r[off::opzioni_aggancio] = 79;  // k 15, bit 6 set, bit 5 clear
  // 53 = 48 + 5: the filter text reads 5, and with this upper part the index box keeps "2".
  r[off::indice_filtro] = 53;     // upper part 48: no index
  // 250 = 62 * 4 + 2: the minutes are 62, bit 0 clear leaves double TX off, and bit 1 set turns
  // power-failure TX on.
  r[off::opzioni_tx] = 250;
  // Input i reads bit i, and a set bit shows Allarme. From bit 0 up, 0b10100101 gives A S A S S A
  // S A.
  r[off::ingressi] = 0b10100101;
  r[off::dir_toni] = 7;
  // The last box shows that 65535 fills all five characters with no padding left.
  put16(r, off::primo_perif_rip, 7);
  put16(r, off::ultimo_perif_rip, 65535);
  decode(w, r);
  EXPECT_EQ(c.Txt_rit_aggancio.text, " 1.95");
  EXPECT_EQ(c.Check1.value, 0);
  EXPECT_TRUE(c.Opt_riduzione_disabilitata.value);
  EXPECT_EQ(c.Txt_indice_can_princ.text, "2");
  EXPECT_EQ(c.Text_f_ing2.text, "5");
  EXPECT_TRUE(c.Opt_tx_doppio_disabilitata.value);
  EXPECT_TRUE(c.Opt_tx_mancanza_rete_abilitata.value);
  EXPECT_EQ(c.Text5.text, "62");
  std::string inputs;
  for (const ComboBox& in : c.Cmb_in) inputs += in.text()[0];
  EXPECT_EQ(inputs, "ASASSASA");
  EXPECT_EQ(c.Cmb_dir_toni.text(), "Ripetuto");
  EXPECT_EQ(c.Txt_primo_perif_rip.text, "7    ");
  EXPECT_EQ(c.Txt_ultimo_perif_rip.text, "65535");

  // This decodes again into the same window. Upper part 128 sets the index to 4, and the low bits
  // give filter 15.
  r[off::indice_filtro] = 128 + 15;
  decode(w, r);
  EXPECT_EQ(c.Txt_indice_can_princ.text, "4");
  EXPECT_EQ(c.Text_f_ing2.text, "15");
}

// Network-code look-up: the central code in the editor's boxes, then the peripheral code among
// the first five characters of the table's codes of that central station.
struct LookupCase {
  // Label for SCOPED_TRACE.
  const char* what;
  std::string_view model;
  // Raw dir_toni byte. 1 means Ripetuto, which decides under Q/QV whether the two code words are
  // exchanged.
  int dir_toni;
  // The two 16-bit words written at cod_rete_1 and cod_rete_2.
  int rete_1, rete_2;
  // Edits applied to the fake table before decoding. `none` keeps its default content, where 2003
  // and 334 are rows 3 and 4.
  std::function<void(testing::FakeNetworkCodes&)> table;
  int central, peripheral;  // rows expected; -1 with "non associato"
};

// Each case checks the selected rows and expects exactly one save_matrix call, since every case
// finds its central code.
TEST(Decoder, LooksTheNetworkCodesUp) {
  auto none = [](testing::FakeNetworkCodes&) {};
  const LookupCase cases[] = {
      {"Dir/Toni", kModelQX, 0, 2003, 334, none, 3, 4},
      {"Q/QV Ripetuto exchanges the fields", kModelQQV, 1, 334, 2003, none, 3, 4},
      {"QX Ripetuto does not", kModelQX, 1, 2003, 334, none, 3, 4},
      {"the smaller of two equal rows", kModelQX, 0, 777, 0, [](auto& n) {
         // Two editor boxes hold 777; the lower index, 2, is selected. Peripheral 0 is not among
         // that station's codes, so it shows non associato.
         n.editor_boxes[5] = "777";
         n.editor_boxes[2] = "777";
       }, 2, -1},
      {"unconfirmed editor edits count, the table's copy does not", kModelQX, 0, 4444, 430,
       [](auto& n) { n.editor_boxes[4] = "4444"; }, 4, 0},
      {"the number a box starts with", kModelQX, 0, 12, 0, [](auto& n) { n.editor_boxes[6] = "  12abc"; },
       6, -1},
      {"code 0 matches the first empty box", kModelQX, 0, 0, 0, [](auto& n) {
         // Code 0 selects the first empty box (9), not the later empty box 11.
         n.editor_boxes[9] = "";
         n.editor_boxes[11] = "";
       }, 9, -1},
      {"only five characters of a peripheral code", kModelQX, 0, 2001, 12345,
       [](auto& n) { n.peripherals[1][7] = "123456"; }, 1, 7},
      {"a fraction matches nothing", kModelQX, 0, 2001, 12,
       [](auto& n) { n.peripherals[1][2] = "12.5"; }, 1, -1},
  };
  // Fresh window per case, so no selection carries over between cases.
  for (const LookupCase& k : cases) {
    SCOPED_TRACE(k.what);
    Window w(k.model);
    k.table(w.net);
    auto r = zeros();
    r[off::dir_toni] = static_cast<std::uint8_t>(k.dir_toni);
    put16(r, off::cod_rete_1, k.rete_1);
    put16(r, off::cod_rete_2, k.rete_2);
    decode(w, r);
    EXPECT_EQ(w.cfg.Cmb_cod_rete_centrale.list_index(), k.central);
    EXPECT_EQ(w.cfg.Cmb_cod_rete_perif.list_index(), k.peripheral);
    if (k.peripheral == -1) {
      EXPECT_EQ(w.cfg.Cmb_cod_rete_perif.text(), kNonAssociato);
    }
    EXPECT_EQ(w.net.save_matrix_calls, 1);
  }
}

// An unknown central code leaves the peripheral list as the directory filled it, and skips
// save_matrix.
TEST(Decoder, UnknownCentralCodeLeavesThePeripheralSelectorToTheDirectory) {
  Window w;
  auto r = zeros();
  put16(r, off::cod_rete_1, 9999);
  put16(r, off::cod_rete_2, 17);
  decode(w, r);
  EXPECT_EQ(w.cfg.Cmb_cod_rete_centrale.text(), kNonAssociato);
  EXPECT_EQ(w.cfg.Cmb_cod_rete_centrale.list_index(), -1);
  EXPECT_NE(w.cfg.Cmb_cod_rete_perif.text(), kNonAssociato);
  EXPECT_EQ(w.net.save_matrix_calls, 0);
}

// The selectors are cleared, so the decoder must refill them (update_calls of at least 1) before
// it can select rows 3 and 4.
TEST(Decoder, EmptiedSelectorsAreFilledBeforeAMatchIsSelected) {
  Window w;
  w.cfg.Cmb_cod_rete_centrale.clear();  // as the editor's "OK" leaves them
  w.cfg.Cmb_cod_rete_perif.clear();
  auto r = zeros();
  put16(r, off::cod_rete_1, 2003);
  put16(r, off::cod_rete_2, 334);
  decode(w, r);
  EXPECT_GE(w.net.update_calls, 1);
  EXPECT_EQ(w.cfg.Cmb_cod_rete_centrale.list_index(), 3);
  EXPECT_EQ(w.cfg.Cmb_cod_rete_perif.list_index(), 4);
}

// With Check2 set, the Q/QV list keeps only its first four rows. Codes 0 to 3 select their own
// row; 8, 16 and 24 select none.
TEST(Decoder, ConfigOldCutsTheProtocolListToFourRowsKeepingTheOneRead) {
  for (int code : {0, 1, 2, 3, 8, 16, 24}) {
    Window w(kModelQQV);
    w.cfg.Check2.value = 1;
    auto r = zeros();
    r[off::codice_protocollo] = static_cast<std::uint8_t>(code);
    decode(w, r);
    EXPECT_EQ(w.cfg.Cmb_protocollo.items(),
              (std::vector<std::string>{"MERIDAN", "KZT 61", "DWQ", "KZT 62"}));
    EXPECT_EQ(w.cfg.Cmb_protocollo.list_index(), code <= 3 ? code : -1) << code;
  }
}

// Any record shorter than the reference packet fails as a whole: the return is false, the snapshot
// of all controls is unchanged, and save_matrix is not called.
TEST(Decoder, RefusesAShortRecordWholeAndReadsOnlyFiftySevenBytes) {
  for (std::size_t size : {0u, 1u, 33u, 56u}) {
    Window w;
    testing::set_example(w);
    const std::string before = snapshot(w.cfg);
    w.cfg.dati_rec = std::vector<std::uint8_t>(kExamplePacket.begin(), kExamplePacket.begin() + size);
    EXPECT_FALSE(decodifica_dati(w.cfg, w.net)) << size;
    EXPECT_EQ(snapshot(w.cfg), before) << size;
    EXPECT_EQ(w.net.save_matrix_calls, 0);
  }
  // One extra trailing byte is accepted, and the fields decode as for the reference packet.
  Window w;
  auto longer = kExamplePacket;
  longer.push_back(0xFF);
  decode(w, longer);
  EXPECT_EQ(w.cfg.Txt_cod_periferica.text, "1000");
}

}  // namespace
}  // namespace vlt::record
