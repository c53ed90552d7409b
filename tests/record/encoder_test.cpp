/*
 * Checks create_pack, which validates the window's controls in record order and appends each
 * field's bytes to pack. On the first failed check it stops, reports through notify and sets
 * errore_pack; a full build copies pack into last_good_pack. The table kChecks changes one control
 * of set_example's reference configuration per row, and records the notices and how far pack grew
 * before the failure. Other tests cover the comma stage, which runs first through if_comma and
 * paints box colours. They also cover default rows for unset lists, the bits of the TX options
 * byte, network-code order, protocol codes, channel 2 carrying and exact half-channel rounding.
 */
#include "record/encoder.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "record/codec.h"
#include "record/layout.h"
#include "record_fixtures.h"

namespace vlt::record {
namespace {

using testing::kExamplePacket;
using testing::set_example;
using testing::Window;

// Returns a copy of pack. After a failed check that copy is the partial pack built up to the
// failing field.
std::vector<std::uint8_t> build(Window& w) {
  create_pack(w.cfg, w.net, w.notify);
  return w.cfg.pack;
}

// A successful build also leaves no notices and sets last_good_pack to the same bytes.
TEST(Encoder, BuildsTheReferencePacketFromItsConfiguration) {
  Window w;
  set_example(w);
  EXPECT_EQ(build(w), kExamplePacket);
  EXPECT_EQ(w.cfg.errore_pack, 0);
  EXPECT_EQ(w.cfg.last_good_pack, kExamplePacket);
  EXPECT_TRUE(w.notices.empty());
}

// Each row changes one thing of the reference configuration. `stops_at` is the size of `pack`
// after a failed check (the bytes appended before it); kUnchanged: the comma stage left it alone.
constexpr std::size_t kUnchanged = 999;
struct CheckCase {
  // Label and typed text, used together in SCOPED_TRACE.
  const char* field;
  const char* text;
  std::function<void(Window&, const std::string&)> set;
  // Expected notices, compared verbatim and in order. For example, "1,2,3" yields one comma notice
  // per comma.
  std::vector<std::string> messages;
  // True when the build must succeed with a full pack of kRecordSize bytes.
  bool packet;
  std::size_t stops_at = 0;
};

// Setter for one TextBox member through a pointer-to-member, so rows share one lambda shape.
auto box(TextBox ConfigControls::*member) {
  return [member](Window& w, const std::string& t) { (w.cfg.*member).text = t; };
}
// Row 1 of the output list is Monost. and row 0 is Bistabile; the time is checked only for
// Monost., as the 99999 Bistabile row shows.
auto output(int i, bool monostable) {
  return [i, monostable](Window& w, const std::string& t) {
    w.cfg.Cmb_uscita[i].select(monostable ? 1 : 0);
    w.cfg.Txt_uscita[i].text = t;
  };
}
// Turns channel 2 on with valid 160/161 frequencies, so only the member set afterwards can fail
// the check.
auto with_channel2(TextBox ConfigControls::*member) {
  return [member](Window& w, const std::string& t) {
    set_option(w.cfg.Opt_tx_doppio_abilitata, w.cfg.Opt_tx_doppio_disabilitata);
    w.cfg.Txt_rx2.text = "160";
    w.cfg.Txt_tx2.text = "161";
    (w.cfg.*member).text = t;
  };
}
// range_periferica is the upper limit of the peripheral code. With 99999, a 16-bit field still
// refuses 65536.
auto with_limit(int range) {
  return [range](Window& w, const std::string& t) {
    w.cfg.range_periferica = range;
    w.cfg.Txt_cod_periferica.text = t;
  };
}
// Selects the RV 700 protocol row, the only one under which the main channel index is checked (the
// DWQ row accepts "2.5").
auto rv700(Window& w, const std::string& t) {
  w.cfg.Cmb_protocollo.select(kRowRV700);
  w.cfg.Txt_indice_can_princ.text = t;
}

// Notice texts are compared exactly, including the double space in kMinuti.
const char* const kComma = "Virgole non consentite";
const char* const kRx1 = "Frequenza RX Ch1 fuori range!";
const char* const kTx1 = "Frequenza TX Ch1 fuori range!";
const char* const kRx2 = "Frequenza RX Ch2 fuori range!";
const char* const kTx2 = "Frequenza TX Ch2 fuori range!";
const char* const kPeriferica = "Codice periferica fuori range.";
const char* const kAggancio = "Tempo di aggancio fuori range. (virgola non valida)";
const char* const kRete = "Codice di rete fuori range.";
const char* const kMinuti = "Tx per mancanza rete  Tempo Fuori Range!";
const char* const kFiltro = "Filtro Ing 2 Fuori Range!";

// In the order a build meets them. A value that passes the range checks but would not fit its
// byte or 16-bit field is refused at that field.
const std::vector<CheckCase> kChecks = {
    {"Txt_rx1", "150,000", box(&ConfigControls::Txt_rx1), {kComma}, false, kUnchanged},
    {"Txt_uscita2", "1,2,3", output(1, true), {kComma, kComma}, false, kUnchanged},
    {"Txt_rit_aggancio", "0,5", box(&ConfigControls::Txt_rit_aggancio), {kComma}, false, kUnchanged},
    {"Txt_rx2 (unused)", ",", box(&ConfigControls::Txt_rx2), {kComma}, false, kUnchanged},
    {"Txt_rx1", "", box(&ConfigControls::Txt_rx1), {kRx1}, false, 2},
    {"Txt_rx1", "149.9999", box(&ConfigControls::Txt_rx1), {kRx1}, false, 2},
    {"Txt_rx1", "174.0001", box(&ConfigControls::Txt_rx1), {kRx1}, false, 2},
    {"Txt_rx1", "1e999", box(&ConfigControls::Txt_rx1), {kRx1}, false, 2},
    {"Txt_rx1", "174", box(&ConfigControls::Txt_rx1), {}, true},
    {"Txt_rx1", "400", box(&ConfigControls::Txt_rx1), {}, true},
    {"Txt_tx1", "399.9999", box(&ConfigControls::Txt_tx1), {kTx1}, false, 4},
    {"Txt_tx1", "433.5abc", box(&ConfigControls::Txt_tx1), {}, true},
    {"Txt_rx2 (ch2 on)", "", with_channel2(&ConfigControls::Txt_rx2), {kRx2}, false, 6},
    {"Txt_rx2 (ch2 off)", "-1", box(&ConfigControls::Txt_rx2), {kRx2}, false, 6},
    {"Txt_rx2 (ch2 off)", "300", box(&ConfigControls::Txt_rx2), {}, true},
    {"Txt_tx2 (ch2 on)", "", with_channel2(&ConfigControls::Txt_tx2), {kTx2}, false, 8},
    {"Txt_tx2 (ch2 off)", "819.2", box(&ConfigControls::Txt_tx2), {kTx2}, false, 8},
    {"Txt_tx2 (ch2 off)", "819.1875", box(&ConfigControls::Txt_tx2), {}, true},
    {"Txt_cod_periferica", "0.5", box(&ConfigControls::Txt_cod_periferica), {kPeriferica}, false, 17},
    {"Txt_cod_periferica (4095)", "4096", with_limit(4095), {kPeriferica}, false, 17},
    {"Txt_cod_periferica (4095)", "4095", with_limit(4095), {}, true},
    {"Txt_cod_periferica (4095)", "12abc", with_limit(4095), {}, true},
    {"Txt_cod_periferica (99999)", "65536", with_limit(99999), {kPeriferica}, false, 17},
    {"Txt_cod_periferica (99999)", "65535.9", with_limit(99999), {}, true},
    {"Txt_rit_aggancio", "0.1", box(&ConfigControls::Txt_rit_aggancio), {kAggancio}, false, 20},
    {"Txt_rit_aggancio", "2", box(&ConfigControls::Txt_rit_aggancio), {kAggancio}, false, 20},
    {"Txt_rit_aggancio", "", box(&ConfigControls::Txt_rit_aggancio), {kAggancio}, false, 20},
    {"Txt_rit_aggancio", "0.1001", box(&ConfigControls::Txt_rit_aggancio), {}, true},
    {"Txt_rit_aggancio", "1.99", box(&ConfigControls::Txt_rit_aggancio), {}, true},
    {"Txt_codice_rep", "65536", box(&ConfigControls::Txt_codice_rep), {"Codice ripetitore fuori range."}, false, 21},
    {"Txt_codice_rep", "-1", box(&ConfigControls::Txt_codice_rep), {"Codice ripetitore fuori range."}, false, 21},
    {"Txt_codice_rep", "65535.9", box(&ConfigControls::Txt_codice_rep), {}, true},
    {"Cmb_cod_rete_centrale (DWQ)", "none",
     [](Window& w, const std::string&) { w.cfg.Cmb_cod_rete_centrale.select(-1); },
     {"Codice di rete non associato!"}, false, 23},
    {"Cmb_cod_rete_perif (DWQ, Ripetuto)", "none",
     [](Window& w, const std::string&) {
       // Under Ripetuto the peripheral selector is checked with the central code, with the pack at
       // 23 bytes. Under Dir/Toni the same unset selector fails later, at 30.
       w.cfg.Cmb_dir_toni.select(1);
       w.cfg.Cmb_cod_rete_perif.select(-1);
     },
     {"Codice di rete periferia non associato!"}, false, 23},
    {"codici_centrali(0)", "70000", [](Window& w, const std::string& t) { w.net.centrals[0] = t; },
     {kRete}, false, 23},
    {"Txt_tot_tentativi", "255.5", box(&ConfigControls::Txt_tot_tentativi), {"Tentativi totali fuori range."}, false, 25},
    {"Txt_tot_tentativi", "1e999", box(&ConfigControls::Txt_tot_tentativi), {"Tentativi totali fuori range."}, false, 25},
    {"Txt_tot_tentativi", "255.4", box(&ConfigControls::Txt_tot_tentativi), {}, true},
    {"Txt_primo_perif_rip", "65535.5", box(&ConfigControls::Txt_primo_perif_rip), {"Primo perif. rip. fuori range."}, false, 26},
    {"Txt_ultimo_perif_rip", "-0.6", box(&ConfigControls::Txt_ultimo_perif_rip), {"Ultimo perif. rip. fuori range."}, false, 28},
    {"Cmb_cod_rete_perif (DWQ, Dir/Toni)", "none",
     [](Window& w, const std::string&) { w.cfg.Cmb_cod_rete_perif.select(-1); },
     {"Codice di rete periferia non associato!"}, false, 30},
    {"codici_periferiche(0, 0)", "-5", [](Window& w, const std::string& t) { w.net.peripherals[0][0] = t; },
     {kRete}, false, 30},
    {"Txt_uscita2 (Monost.)", "8585.4", output(1, true), {"Tempo uscita 2 fuori range."}, false, 36},
    {"Txt_uscita4 (Monost.)", "-1", output(3, true), {"Tempo uscita 4 fuori range."}, false, 40},
    {"Txt_uscita4 (Monost.)", "8585", output(3, true), {}, true},
    {"Txt_uscita4 (Bistabile)", "99999", output(3, false), {}, true},
    {"Text5", "60.5", box(&ConfigControls::Text5), {kMinuti}, false, 42},
    {"Text5", "-1", box(&ConfigControls::Text5), {kMinuti}, false, 42},
    {"Text5", "60", box(&ConfigControls::Text5), {}, true},
    {"Txt_max_tentativi", "256", box(&ConfigControls::Txt_max_tentativi), {"Tentativi per canale fuori range."}, false, 43},
    {"Txt_indice_can_princ (RV 700)", "2.5", rv700, {"Indice ch. principale fuori range."}, false, 51},
    {"Txt_indice_can_princ (RV 700)", "", rv700, {"Indice ch. principale fuori range."}, false, 51},
    {"Txt_indice_can_princ (RV 700)", "2.0", rv700, {}, true},
    {"Txt_indice_can_princ (DWQ)", "2.5", box(&ConfigControls::Txt_indice_can_princ), {}, true},
    {"Text_f_ing2", "15.01", box(&ConfigControls::Text_f_ing2), {kFiltro}, false, 51},
    {"Text_f_ing2", "-0.2", box(&ConfigControls::Text_f_ing2), {kFiltro}, false, 51},
    {"Text_f_ing2", "15", box(&ConfigControls::Text_f_ing2), {}, true},
};

// Each row starts from the reference configuration. The pack is preset to a one-byte marker, so a
// row refused by the comma stage, which stops before pack is rebuilt, can be told apart from one
// refused by a range check.
TEST(Encoder, ChecksInRecordOrder) {
  for (const CheckCase& k : kChecks) {
    SCOPED_TRACE(std::string(k.field) + " = \"" + k.text + "\"");
    Window w;
    set_example(w);
    w.cfg.pack = {0xEE};
    k.set(w, k.text);
    build(w);
    EXPECT_EQ(w.notices, k.messages);
    EXPECT_EQ(w.cfg.errore_pack, k.packet ? 0 : 1);
    if (k.packet) {
      EXPECT_EQ(w.cfg.pack.size(), kRecordSize);
      EXPECT_EQ(w.cfg.last_good_pack, w.cfg.pack);
      continue;
    }
    // A fresh Window never had a good build, so a failure must leave last_good_pack empty.
    EXPECT_TRUE(w.cfg.last_good_pack.empty());
    if (k.stops_at == kUnchanged) {
      EXPECT_EQ(w.cfg.pack, std::vector<std::uint8_t>{0xEE});
    } else {
      // A range failure keeps the bytes appended so far, and they always begin with the start and
      // command bytes.
      ASSERT_EQ(w.cfg.pack.size(), k.stops_at);
      EXPECT_EQ(w.cfg.pack[0], kByteInizio);
      EXPECT_EQ(w.cfg.pack[1], kByteComando);
    }
  }
}

// Three fields are out of range, but only the RX 1 notice appears: the build stops at the first
// check, before TX 1 and Text5 are reached.
TEST(Encoder, OnlyTheFirstFailedCheckIsShown) {
  Window w;
  set_example(w);
  w.cfg.Txt_rx1.text = "10";
  w.cfg.Txt_tx1.text = "10";
  w.cfg.Text5.text = "99";
  build(w);
  EXPECT_EQ(w.notices, std::vector<std::string>{kRx1});
}

// The comma stage visits the nine boxes in this order. Boxes before the first one holding a comma
// are painted the window background, that box turns yellow, and later boxes keep their colour even
// if they hold commas.
TEST(Encoder, CommaStagePaintsCheckedBoxesAndStopsAtTheFirstWithAComma) {
  Window w;
  set_example(w);
  ConfigControls& c = w.cfg;
  const std::vector<TextBox*> order{&c.Txt_rx1,       &c.Txt_tx1,       &c.Txt_rx2,
                                    &c.Txt_tx2,       &c.Txt_uscita[0], &c.Txt_uscita[1],
                                    &c.Txt_uscita[2], &c.Txt_uscita[3], &c.Txt_rit_aggancio};
  const Colour untouched = rgb(1, 2, 3);
  for (TextBox* b : order) b->back_colour = untouched;
  c.Txt_uscita[1].text = "1,2,3";
  c.Txt_uscita[2].text = "4,5";  // later boxes are not examined
  build(w);
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    // Indices 0 to 4 were passed, index 5 is Txt_uscita[1], and the rest were not reached.
    const Colour expected = i < 5 ? colours::window_background : i == 5 ? colours::yellow : untouched;
    EXPECT_EQ(order[i]->back_colour, expected);
  }
  // Two notices, one for each comma in "1,2,3".
  EXPECT_EQ(w.notices.size(), 2u);
  EXPECT_TRUE(c.errore);

  // Once the commas are gone the build succeeds, errore is cleared and every box goes back to the
  // background colour.
  c.Txt_uscita[1].text = "1.2";
  c.Txt_uscita[2].text = "";
  w.notices.clear();
  build(w);
  EXPECT_EQ(c.errore_pack, 0);
  EXPECT_FALSE(c.errore);
  for (TextBox* b : order) EXPECT_EQ(b->back_colour, colours::window_background);
}

// ",a,," contains three commas and gives three notices. Clean text clears errore and adds no
// notice.
TEST(Encoder, IfCommaGivesOneNoticePerCommaAndClearsTheFlagOnCleanText) {
  Window w;
  if_comma(w.cfg, ",a,,", w.notify);
  EXPECT_EQ(w.notices, std::vector<std::string>(3, kComma));
  EXPECT_TRUE(w.cfg.errore);
  if_comma(w.cfg, "12.5", w.notify);
  EXPECT_FALSE(w.cfg.errore);
  EXPECT_EQ(w.notices.size(), 3u);
}

// A failed build, whether at a range check (pack cut to 2 bytes) or at the comma stage (that
// 2-byte pack kept), never replaces last_good_pack.
TEST(Encoder, LastGoodPackChangesOnlyWithASuccessfulBuild) {
  Window w;
  set_example(w);
  build(w);
  w.cfg.Txt_rx1.text = "";
  build(w);
  EXPECT_EQ(w.cfg.pack.size(), 2u);
  EXPECT_EQ(w.cfg.last_good_pack, kExamplePacket);
  w.cfg.Txt_rx1.text = "1,5";
  build(w);
  EXPECT_EQ(w.cfg.pack.size(), 2u);  // the comma stage leaves the partial pack alone
  EXPECT_EQ(w.cfg.last_good_pack, kExamplePacket);
}

// Assigning a new ComboBox leaves each list with no selection. The build selects row 0 only in the
// lists it reaches before stopping.
TEST(Encoder, SelectsRowZeroOfUnsetListsWhenTheBuildReachesThem) {
  Window w;
  set_example(w);
  ConfigControls& c = w.cfg;
  auto unset = [](ComboBox& l, const char* row0, const char* row1) {
    l = ComboBox();
    l.add_item(row0);
    l.add_item(row1);
  };
  unset(c.Cmb_dir_toni, "Dir/Toni", "Ripetuto");
  for (ComboBox& l : c.Cmb_uscita) unset(l, "Bistabile", "Monost.");
  for (ComboBox& l : c.Cmb_in) unset(l, "Allarme", "Stato");

  // A failure at output 2 has reached output 1 and the network codes, nothing after them.
  c.Cmb_uscita[1].select(1);
  // 9000 is above the largest output time accepted (8585 passes, 8585.4 fails), so the build stops
  // at output 2.
  c.Txt_uscita[1].text = "9000";
  build(w);
  EXPECT_EQ(c.Cmb_dir_toni.list_index(), 0);
  EXPECT_EQ(c.Cmb_uscita[0].list_index(), 0);
  EXPECT_EQ(c.Cmb_uscita[2].list_index(), -1);
  EXPECT_EQ(c.Cmb_uscita[3].list_index(), -1);
  for (ComboBox& in : c.Cmb_in) EXPECT_EQ(in.list_index(), -1);

  // After a full build every list has a row. The inputs default to Allarme, so all eight input
  // bits are set (0xFF); Bistabile output 1 sends 0, and Dir/Toni sends 0.
  c.Txt_uscita[1].text = "1";
  build(w);
  ASSERT_EQ(c.errore_pack, 0);
  for (ComboBox& l : c.Cmb_uscita) EXPECT_GE(l.list_index(), 0);
  for (ComboBox& in : c.Cmb_in) EXPECT_EQ(in.text(), "Allarme");
  EXPECT_EQ(c.pack[off::ingressi], 0xFF);
  EXPECT_EQ(c.pack[off::uscita1], 0);
  EXPECT_EQ(c.pack[off::dir_toni], 0);
}

// Bit 0 of opzioni_tx is double TX and bit 1 is power-failure TX; the minutes sit above them.
// Every tenth from 0.0 to 60.0 minutes keeps the two flag bits intact, and whole minutes give
// flags + 4 * minutes: 60 minutes with both flags on is 243.
TEST(Encoder, MinutesNeverReachTheFlagBits) {
  for (int flags = 0; flags < 4; ++flags) {
    for (int tenths = 0; tenths <= 600; ++tenths) {
      Window w;
      set_example(w);
      if (flags & 1) {
        set_option(w.cfg.Opt_tx_doppio_abilitata, w.cfg.Opt_tx_doppio_disabilitata);
        w.cfg.Txt_rx2.text = "160";
        w.cfg.Txt_tx2.text = "161";
      }
      if (!(flags & 2))
        set_option(w.cfg.Opt_tx_mancanza_rete_disabilitata, w.cfg.Opt_tx_mancanza_rete_abilitata);
      // The text is minutes, a dot and one tenth digit, for example "3.7".
      w.cfg.Text5.text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
      SCOPED_TRACE(w.cfg.Text5.text + " flags " + std::to_string(flags));
      build(w);
      ASSERT_EQ(w.cfg.errore_pack, 0);
      const int b = w.cfg.pack[off::opzioni_tx];
      ASSERT_EQ(b & 3, flags);
      if (tenths % 10 == 0) {
        ASSERT_EQ(b, flags + 4 * (tenths / 10));
      }
    }
  }
  // 2.3 minutes with the double channel: the minutes are 2 and the flags stay as they are.
  Window w;
  set_example(w);
  set_option(w.cfg.Opt_tx_doppio_abilitata, w.cfg.Opt_tx_doppio_disabilitata);
  set_option(w.cfg.Opt_tx_mancanza_rete_disabilitata, w.cfg.Opt_tx_mancanza_rete_abilitata);
  w.cfg.Txt_rx2.text = "160";
  w.cfg.Txt_tx2.text = "161";
  w.cfg.Text5.text = "2.3";
  // 1 + 4 * 2 = 9.
  EXPECT_EQ(build(w)[off::opzioni_tx], 1 + 4 * 2);
}

// Under Ripetuto the two words are exchanged. The MERIDAN row builds with no selector choice and
// sends 1234 and 17, the words of the reference packet.
TEST(Encoder, NetworkCodesFollowTheModeAndTheSelectors) {
  struct Case {
    const char* what;
    int protocol, dir_toni, central, peripheral;
    std::uint16_t rete_1, rete_2;
  };
  const Case cases[] = {
      {"DWQ, Dir/Toni", 2, 0, 3, 4, 2003, 334},
      {"DWQ, Ripetuto", 2, 1, 3, 4, 334, 2003},
      {"MERIDAN, no selection", 0, 0, -1, -1, 1234, 17},
      {"MERIDAN, Ripetuto, no selection", 0, 1, -1, -1, 17, 1234},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Window w;
    set_example(w);
    w.cfg.Cmb_protocollo.select(k.protocol);
    w.cfg.Cmb_dir_toni.select(k.dir_toni);
    w.cfg.Cmb_cod_rete_centrale.select(k.central);
    w.cfg.Cmb_cod_rete_perif.select(k.peripheral);
    const auto p = build(w);
    ASSERT_EQ(w.cfg.errore_pack, 0);
    EXPECT_EQ(word16(p, off::cod_rete_1), k.rete_1);
    EXPECT_EQ(word16(p, off::cod_rete_2), k.rete_2);
  }
}

TEST(Encoder, ProtocolCodeModelByteAndOutputRounding) {
  // Rows -1 and 0 both send 0, and rows 4 and 5 send 8 and 16. With out7 active, 128 is added and
  // the out7 bit of USX is set.
  const int codes[] = {0, 0, 1, 2, 3, 8, 16};  // rows -1 .. 5
  for (int row = -1; row <= 5; ++row) {
    for (bool out7 : {false, true}) {
      Window w;
      set_example(w);
      w.cfg.Cmb_protocollo.select(row);
      // A valid index, so the build also passes on the RV 700 row.
      w.cfg.Txt_indice_can_princ.text = "1";
      if (out7) set_option(w.cfg.Opt_out7_attivata, w.cfg.Opt_out7_disattivata);
      const auto p = build(w);
      ASSERT_EQ(w.cfg.errore_pack, 0) << row;
      EXPECT_EQ(p[off::codice_protocollo], codes[row + 1] + (out7 ? 128 : 0)) << row;
      EXPECT_EQ(p[off::USX] & usx::out7_no_risposta, out7 ? usx::out7_no_risposta : 0);
    }
  }
  // With kModelNone the model byte is 2. The output time of 33.5 s rounds to 256 units, sent
  // little-endian as 0x00, 0x01.
  Window w;
  set_example(w);
  w.cfg.Lbl_tipo_periferica.caption = std::string(kModelNone);
  w.cfg.Txt_uscita[0].text = "33.5";  // 255.73 units, rounded to 256
  const auto p = build(w);
  EXPECT_EQ(p[off::tipo_periferica], 2);
  EXPECT_EQ(p[off::uscita1], 0x00);
  EXPECT_EQ(p[off::uscita1 + 1], 0x01);
}

// With channel 2 off its two boxes are not checked but still carried: a receive frequency in a
// band is shifted like channel 1's, anything else goes out as typed.
TEST(Encoder, UnusedChannelTwoIsCarriedAsTyped) {
  const struct {
    const char *rx2, *tx2;
    std::array<std::uint8_t, 4> words;  // offsets 6..9
    std::uint8_t flags;                 // USX bits 1 (rx2) and 0 (tx2)
  } cases[] = {
      {"160", "161", {0x71, 0x30, 0x64, 0x90}, 0},
      {"433.5", "433.5", {0xF2, 0xA8, 0x0E, 0xB8}, usx::flag_tx2},
      {"300", "100", {0xBB, 0x80, 0x3E, 0x80}, 0},  // outside both bands: no shift
      {"470", "500", {0x09, 0x90, 0x38, 0x80}, usx::flag_rx2 | usx::flag_tx2},
  };
  // set_example leaves channel 2 off, so these texts are not range-checked but still appear in the
  // four bytes and the two USX flags.
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.rx2) + " / " + k.tx2);
    Window w;
    set_example(w);
    w.cfg.Txt_rx2.text = k.rx2;
    w.cfg.Txt_tx2.text = k.tx2;
    const auto p = build(w);
    ASSERT_EQ(w.cfg.errore_pack, 0);
    EXPECT_EQ((std::array{p[off::rx2], p[off::rx2 + 1], p[off::tx2], p[off::tx2 + 1]}), k.words);
    EXPECT_EQ(p[off::USX] & (usx::flag_rx2 | usx::flag_tx2), k.flags);
  }
}

// A frequency exactly halfway between two channels goes to the even one, on the receive side
// (which carries the band's receive shift) as on the transmit side: every half of both bands.
TEST(Encoder, ExactHalfChannelsGoToTheEvenNeighbour) {
  Window w;
  set_example(w);
  // Rebuilds the carried channel number from the two bytes plus the band flag bit from USX.
  auto carried = [](const std::vector<std::uint8_t>& p, std::size_t at, std::uint8_t flag) {
    return word_channel({p[at], p[at + 1], static_cast<std::uint8_t>((p[off::USX] & flag) ? 1 : 0)});
  };
  // m counts 1/80 MHz channels: 12000..13920 covers 150 to 174 MHz, and 32000..37600 covers 400 to
  // 470 MHz. Each band has its own receive shift.
  for (const auto& [from, to, shift] : {std::tuple{12000, 13920, 1712}, std::tuple{32000, 37600, -3600}}) {
    for (int m = from; m < to; ++m) {
      // (m + 1/2) / 80 MHz, written out exactly: 150.00625, 150.01875, ...
      const long e5 = (2L * m + 1) * 625;
      const std::string digits = std::to_string(e5 % 100000);
      // The fraction is zero-padded to five digits, so 625 becomes ".00625".
      const std::string text = std::to_string(e5 / 100000) + "." + std::string(5 - digits.size(), '0') + digits;
      w.cfg.Txt_rx1.text = text;
      w.cfg.Txt_tx1.text = text;
      const auto p = build(w);
      ASSERT_EQ(w.cfg.errore_pack, 0) << text;
      // An exact half rounds to the even channel: an odd k goes up to k + 1.
      const auto even = [](int k) { return static_cast<std::uint32_t>(k % 2 == 0 ? k : k + 1); };
      EXPECT_EQ(carried(p, off::rx1, usx::flag_rx1), even(m + shift)) << "receive " << text;
      EXPECT_EQ(carried(p, off::tx1, usx::flag_tx1), even(m)) << "transmit " << text;
    }
  }
}

// In a blank window only the boxes the checks need are filled. Every unset option pair goes out as
// off: USX holds only its fixed bits, bits 6 and 5 of opzioni_aggancio read 0x40, the TX options
// are 0, and the empty channel 2 words are 0.
TEST(Encoder, UnsetOptionPairsAreSentAsOff) {
  Window w;
  ConfigControls& c = w.cfg;
  c.Txt_rx1.text = "150";
  c.Txt_tx1.text = "150";
  c.Txt_cod_periferica.text = "1";
  c.Txt_rit_aggancio.text = "1";
  const auto p = build(w);
  ASSERT_EQ(c.errore_pack, 0);
  EXPECT_EQ(p[off::USX], usx::always);
  EXPECT_EQ(p[off::opzioni_aggancio] & 0x60, 0x40);
  EXPECT_EQ(p[off::opzioni_tx], 0);
  EXPECT_EQ(p[off::rx2], 0);  // empty, unused channel 2
  EXPECT_EQ(p[off::tx2 + 1], 0);
}

}  // namespace
}  // namespace vlt::record
