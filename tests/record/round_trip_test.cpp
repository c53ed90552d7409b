// A configuration shown in the forms the decoder writes comes back unchanged through the packet,
// and a saved packet comes back byte for byte from its file.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "form/numbers.h"
#include "record/decoder.h"
#include "record/encoder.h"
#include "record/file_commands.h"
#include "record_fixtures.h"

namespace vlt::record {
namespace {

using testing::snapshot;
using testing::Window;

// Draws every value from a std::mt19937 seeded once by the test, so each run builds the same
// sequence of configurations and a failing iteration can be reproduced just by rerunning.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}
  // Returns a value in 0 to n-1 by taking the generator's output modulo n, so n must be at least
  // 1.
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  // Both bounds are inclusive. For example, between(1, 4) calls below(4) and gets 0 to 3, then
  // adds 1 to give 1 to 4.
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool coin() { return below(2) == 1; }

  // A frequency of either band on the 12.5 kHz grid, as the decoder writes it.
  std::string frequency() {
    // Picks a channel count in one of two bands. Multiplying by 125 and dividing by 10000 gives
    // MHz on a 12.5 kHz step: 12000 to 13920 gives 150.0 to 174.0, and 32000 to 37600 gives 400.0
    // to 470.0. For example, 34680 gives 4335000 / 10000 = 433.5.
    const int n = coin() ? between(12000, 13920) : between(32000, 37600);
    return signed_text(n * 125 / 10000.0);
  }
  // A coin flip decides which button of the pair set_option turns on; the other one is passed as
  // the button it turns off.
  void pair(OptionButton& on, OptionButton& off) {
    if (coin()) set_option(on, off);
    else set_option(off, on);
  }

 private:
  std::mt19937 rng_;
};

// The hook-delay texts the decoder writes for 1 to 15 units.
const char* const kHookTexts[] = {" .15", " .3",  " .4",  " .5",  " .7",  " .8",  " .9", " 1",
                                  " 1.2", " 1.3", " 1.4", " 1.6", " 1.7", " 1.8", " 1.95"};

// Fills each field the encoder reads with a value written the way the decoder would show it, so
// that decoding the encoded packet can be compared with the snapshot taken here.
void generate(Generator& g, Window& w) {
  ConfigControls& c = w.cfg;
  c.Txt_rx1.text = g.frequency();
  c.Txt_tx1.text = g.frequency();
  c.Txt_rx2.text = g.frequency();
  c.Txt_tx2.text = g.frequency();
  g.pair(c.Opt_rep_attivata, c.Opt_rep_disattivata);
  g.pair(c.Opt_out7_attivata, c.Opt_out7_disattivata);
  // The model is fixed when the Window is constructed, so it is read here before any field that
  // depends on it is drawn.
  const bool qqv = c.model() == kModelQQV;
  const int row = g.below(6);
  c.Cmb_protocollo.select(row);
  // The peripheral-code limit depends on both the protocol row and the model, so it is computed
  // after the row is selected and before the code is drawn.
  c.range_periferica = range_periferica_for(row, c.model());
  // The draw is capped at 65535 because the code travels in a 16-bit field, even when the
  // protocol's limit is larger.
  c.Txt_cod_periferica.text = plain_text(g.between(1, std::min(c.range_periferica, 65535)));
  // Index 0 to 14 selects the text for 1 to 15 units, which are the only hook delays that pass the
  // check.
  c.Txt_rit_aggancio.text = kHookTexts[g.below(15)];
  g.pair(c.Opt_riduzione_abilitata, c.Opt_riduzione_disabilitata);
  c.Check1.value = g.below(2);
  c.Txt_codice_rep.text = plain_text(g.between(0, 65535));
  // With "QX" a "Ripetuto" record is looked up with its fields in the packet's order, so the
  // network codes come back only in "Dir/Toni".
  c.Cmb_dir_toni.select(qqv ? g.below(2) : 0);
  c.Cmb_cod_rete_centrale.select(g.below(15));
  c.Cmb_cod_rete_perif.select(g.below(20));
  c.Txt_tot_tentativi.text = plain_text(g.between(0, 255));
  c.Txt_primo_perif_rip.text = left_fit(plain_text(g.between(0, 65535)), 5);
  c.Txt_ultimo_perif_rip.text = left_fit(plain_text(g.between(0, 65535)), 5);
  // A bistable output carries no time and keeps its box empty. A monostable output gets 1 to 8585
  // whole seconds, the range whose texts read back unchanged.
  for (int i = 0; i < 4; ++i) {
    const bool monostable = g.coin();
    c.Cmb_uscita[i].select(monostable ? 1 : 0);
    c.Txt_uscita[i].text = monostable ? plain_text(g.between(1, 8585)) : "";
  }
  g.pair(c.Opt_tx_doppio_abilitata, c.Opt_tx_doppio_disabilitata);
  g.pair(c.Opt_tx_mancanza_rete_abilitata, c.Opt_tx_mancanza_rete_disabilitata);
  c.Text5.text = plain_text(g.between(0, 60));
  c.Txt_max_tentativi.text = plain_text(g.between(0, 255));
  for (ComboBox& in : c.Cmb_in) in.select(g.below(2));
  c.Txt_indice_can_princ.text = plain_text(g.between(1, 4));
  c.Text_f_ing2.text = plain_text(g.between(0, 15));
  // These four reserve bytes are not shown in any box, but they travel in the packet and come back
  // in reverse order (see below).
  c.riserva_1 = g.between(0, 255);
  c.riserva_2 = g.between(0, 255);
  c.riserva_3 = g.between(0, 255);
  c.riserva_4 = g.between(0, 255);
  // This is the text shown when there is no error, so it matches what a decoded record displays.
  c.Txt_codice_errore.text = "Nessuno";
}

TEST(RoundTrip, DecodeOfEncodeShowsTheConfigurationAndItsFileGivesBackThePacket) {
  Generator g(20260115);
  testing::TempFolder dir;
  // Each of the 400 iterations picks its model by coin, so both models are exercised.
  for (int i = 0; i < 400; ++i) {
    const std::string_view model = g.coin() ? kModelQQV : kModelQX;
    Window x(model);
    generate(g, x);
    const std::string name = dir.file("rt" + std::to_string(i));
    // Puts the iteration number and the full configuration into the message of any failure in this
    // loop.
    SCOPED_TRACE(std::to_string(i) + ": " + snapshot(x.cfg));

    std::vector<std::string> log;
    testing::FakeDialogs dialogs(log);
    testing::FakeHost host(log);
    // The save dialog returns this name as if the user had typed it.
    dialogs.answer = name;
    FileCommands(x.cfg, x.net, dialogs, host, x.notify).Cmd_salva_report_Click();
    // A non-zero errore_pack means one of the encoder's checks refused the configuration; the
    // first notice it raised explains which one.
    ASSERT_EQ(x.cfg.errore_pack, 0) << (x.notices.empty() ? "" : x.notices[0]);
    // The decoder returns riserva_1 to riserva_4 in reverse order, so x is swapped to match before
    // the snapshots are compared.
    std::swap(x.cfg.riserva_1, x.cfg.riserva_4);  // they come back reversed
    std::swap(x.cfg.riserva_2, x.cfg.riserva_3);

    Window y(model);
    // The decoder works from dati_rec, so the saved packet is placed there in a fresh window of
    // the same model.
    y.cfg.dati_rec = x.cfg.last_good_pack;
    ASSERT_TRUE(decodifica_dati(y.cfg, y.net));
    ASSERT_EQ(snapshot(y.cfg), snapshot(x.cfg));

    Window z(model);
    // Saving added ".cnf" to the chosen name, so opening asks for the name with that extension.
    dialogs.answer = name + ".cnf";
    ASSERT_TRUE(FileCommands(z.cfg, z.net, dialogs, host, z.notify).Cmd_open_report_Click());
    // The file's bytes must land in dati_rec exactly as they were sent, and decoding them must
    // show the same configuration as y.
    ASSERT_EQ(z.cfg.dati_rec, x.cfg.last_good_pack);
    ASSERT_EQ(snapshot(z.cfg), snapshot(y.cfg));
  }
}

}  // namespace
}  // namespace vlt::record
