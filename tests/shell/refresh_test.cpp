/*
 * Tests the main window's periodic refresh, Tmr_main_Timer, which reads link::MainControls and
 * rewrites them: limits, which controls are enabled, forced rows, emptied fields and the blinking
 * state label. The fixture builds the controls once with their fixed rows. Its helpers pick a
 * model through the type caption or fake a live link. Each tick is one call of the refresh, and
 * the clock is never advanced, so the tests alone decide when the refresh runs. Several effects
 * show one tick late, which is why some tests tick twice.
 */
#include "shell/refresh.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_support/virtual_clock.h"

namespace vlt::shell {
namespace {

using link::kAttesa;
using link::kConnessa;
using link::kDisconnessa;
using link::kProgramma;
using record::kModelNone;
using record::kModelQQV;
using record::kModelQX;

// The main window as start-up leaves it, before any tick.
struct Refresh : testing::Test {
  // The controls take the clock so that timers such as Timer_mant can be started and stopped; the
  // refresh reads whether the keep-alive timer runs.
  VirtualClock clock;
  link::MainControls f{clock};

  // Model-independent rows: the first tick expects row 0 of each output list to read "Bistabile"
  // and of each input list "Allarme", which needs these rows to exist.
  Refresh() { f.add_fixed_rows(); }

  // The refresh takes the model from this caption, so setting it is how a test changes the model
  // without any link traffic.
  void set_model(std::string_view model) { f.Lbl_tipo_periferica.caption = std::string(model); }
  // A live link to a peripheral of `model`, its protocol list filled and the keep-alive running.
  void connect(std::string_view model) {
    // The model is set and the list filled before the state, so the next tick already sees a
    // connected unit with its protocol rows.
    set_model(model);
    f.fill_protocol_list(model);
    f.stato = kConnessa;
    // Without a running keep-alive the watchdog would turn "connessa" into "non connessa" on the
    // next tick, as WatchdogEndsALinkWithoutKeepAlive shows.
    f.Timer_mant.start();
  }
  void tick(int n = 1) {
    // Each call is one full refresh; state the previous call left, such as the blink phase,
    // carries into the next.
    for (int i = 0; i < n; ++i) Tmr_main_Timer(f);
  }
};

// With no model, no protocol row and no state set, the refresh falls back to its defaults: limits
// of 99999, 60 and 15, and a main-channel index that is disabled and emptied even though "3" was
// typed.
TEST_F(Refresh, FirstTickBeforeAnyIdentification) {
  f.Txt_indice_can_princ.text = "3";
  tick();
  EXPECT_EQ(f.range_periferica, 99999);
  EXPECT_EQ(f.Lbl_range_periferica.caption, "99999");
  EXPECT_EQ(f.range_rete, 60);
  EXPECT_EQ(f.range_filtro_ing2, 15);
  for (const ComboBox* c : {&f.Cmb_cod_rete_centrale, &f.Cmb_cod_rete_perif}) {
    EXPECT_FALSE(c->enabled());
    EXPECT_EQ(c->text(), "");
    EXPECT_EQ(c->list_index(), -1);
  }
  EXPECT_FALSE(f.Txt_indice_can_princ.enabled);
  EXPECT_EQ(f.Txt_indice_can_princ.text, "");
  // Four outputs: with no row chosen each is put on row 0 and its time field is disabled and
  // emptied.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f.Cmb_uscita[i].list_index(), 0);
    EXPECT_EQ(f.Cmb_uscita[i].text(), "Bistabile");
    EXPECT_FALSE(f.Txt_uscita[i].enabled);
    EXPECT_EQ(f.Txt_uscita[i].text, "");
  }
  for (const ComboBox& in : f.Cmb_in) {
    EXPECT_EQ(in.list_index(), 0);
    EXPECT_EQ(in.text(), "Allarme");
  }
  // No model and no row: the network mode is left to the user.
  EXPECT_TRUE(f.Cmb_dir_toni.enabled());
  EXPECT_EQ(f.Cmb_dir_toni.list_index(), -1);
  EXPECT_EQ(f.Cmb_protocollo.list_index(), -1);
}

TEST_F(Refresh, PeripheralCodeLimitByModelAndProtocol) {
  struct Case {
    std::string_view model;
    int row;
    int limit;
  };
  // The table reads as follows. With no model the limit is 99999. Rows 2 and 3 give 99999 and rows
  // 0 and 1 give 4095 for both models. Rows 4, 5 and no row give 4095 for Q/QV but 99999 for QX.
  // For example, Q/QV with row 5 yields 4095, while QX with row 5 yields 99999.
  const Case cases[] = {
      {kModelQQV, 5, 4095},  {kModelQX, 5, 99999},  {kModelQQV, 2, 99999}, {kModelQX, 2, 99999},
      {kModelQQV, 3, 99999}, {kModelQX, 3, 99999},  {kModelQQV, 0, 4095},  {kModelQX, 0, 4095},
      {kModelQQV, 1, 4095},  {kModelQX, 1, 4095},   {kModelQQV, 4, 4095},  {kModelQX, 4, 99999},
      {kModelQQV, -1, 4095}, {kModelNone, -1, 99999}, {kModelNone, 5, 99999}, {"qx", 0, 4095},
  };
  // The cases share one fixture; each case refills the list and reselects its row before its
  // single tick, so earlier rows cannot leak into the limit.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " row " + std::to_string(c.row));
    set_model(c.model);
    f.fill_protocol_list(c.model);
    f.Cmb_protocollo.select(c.row);
    tick();
    EXPECT_EQ(f.range_periferica, c.limit);
    EXPECT_EQ(f.Lbl_range_periferica.caption, std::to_string(c.limit));
  }
}

// Only "connessa" flips the four report and setup commands, and it flips all four at once; the six
// link commands stay enabled in every state.
TEST_F(Refresh, CommandsKeyedToLinkState) {
  const std::string states[] = {kDisconnessa, kAttesa, kConnessa, kProgramma};
  for (const std::string& s : states) {
    SCOPED_TRACE(s);
    f.stato = s;
    // A running keep-alive keeps the watchdog from moving "connessa" to "non connessa" during this
    // tick, so each state is judged as set.
    f.Timer_mant.start();
    f.Check2.enabled = false;  // the refresh never touches it
    tick();
    const bool up = s == kConnessa;
    EXPECT_EQ(f.Cmd_change_pw.enabled, !up);
    EXPECT_EQ(f.Cmd_dati_base.enabled, !up);
    EXPECT_EQ(f.Cmd_open_report.enabled, !up);
    EXPECT_EQ(f.Cmd_salva_report.enabled, up);
    EXPECT_FALSE(f.Check2.enabled);
    for (const Button* b : {&f.cmd_connessione, &f.cmd_programma, &f.Cmd_disconnessione,
                            &f.Cmd_prog_disconnetti, &f.Cmd_reset, &f.Cmd_uscita}) {
      EXPECT_TRUE(b->enabled) << b->caption;
    }
  }
}

// The lock holds when Config Old is ticked and the link is "connessa" or "programma". On a live QX
// it forces row 2 if the list has at least three rows and disables the list. A live Q/QV or no
// model keeps its row with the list enabled. Programming keeps the row but disables the list.
TEST_F(Refresh, ConfigOldLocks) {
  struct Case {
    const char* name;
    std::string stato;
    std::string_view model;
    int config_old;
    int rows;  // rows left in the protocol list (the decoder keeps four under "Config Old")
    int row_before;
    int row_after;
    bool list_enabled;
    bool locked;
  };
  const Case cases[] = {
      {"QX forced to DWQ", kConnessa, kModelQX, 1, 6, 0, 2, false, true},
      {"QX four-row list", kConnessa, kModelQX, 1, 4, -1, 2, false, true},
      {"QX list too short", kConnessa, kModelQX, 1, 2, 0, 0, false, true},
      {"QX empty list", kConnessa, kModelQX, 1, 0, -1, -1, false, true},
      {"Q/QV keeps its row", kConnessa, kModelQQV, 1, 6, 3, 3, true, true},
      {"no model", kConnessa, kModelNone, 1, 6, 5, 5, true, true},
      {"not connected", kAttesa, kModelQX, 1, 6, 0, 0, true, false},
      {"programming keeps the row", kProgramma, kModelQX, 1, 6, 0, 0, false, true},
      {"not ticked", kConnessa, kModelQX, 0, 6, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // connect resets model, list, state and timer for each case before the case overrides the
    // state and rebuilds a shortened list.
    connect(c.model);
    f.stato = c.stato;
    f.Check2.value = c.config_old;
    f.Cmb_protocollo.clear();
    // The rows come from record::lista_protocolli in order, so row 2 stays the row that
    // ConfigOldOnQXHoldsDWQ reads as "DWQ".
    for (int r = 0; r < c.rows; ++r) f.Cmb_protocollo.add_item(record::lista_protocolli(c.model)[r]);
    f.Cmb_protocollo.select(c.row_before);
    tick();
    EXPECT_EQ(f.Cmb_protocollo.list_index(), c.row_after);
    EXPECT_EQ(f.Cmb_protocollo.enabled(), c.list_enabled);
    for (bool enabled : {f.Check1.enabled, f.Text_f_ing2.enabled, f.Opt_out7_attivata.enabled,
                         f.Opt_out7_disattivata.enabled}) {
      EXPECT_EQ(enabled, !c.locked);
    }
  }
}

// Holding DWQ also brings DWQ's own controls: the network code lists and the network mode become
// enabled. The locked fields are only disabled, never emptied.
TEST_F(Refresh, ConfigOldOnQXHoldsDWQAndEnablesItsControls) {
  connect(kModelQX);
  f.Check2.value = 1;
  f.Check1.value = 1;
  f.Text_f_ing2.text = "7";
  tick();
  EXPECT_EQ(f.Cmb_protocollo.text(), "DWQ");
  EXPECT_TRUE(f.Cmb_cod_rete_centrale.enabled());
  EXPECT_TRUE(f.Cmb_cod_rete_perif.enabled());
  EXPECT_TRUE(f.Cmb_dir_toni.enabled());
  // Locked controls keep their values.
  EXPECT_EQ(f.Check1.value, 1);
  EXPECT_EQ(f.Text_f_ing2.text, "7");

  f.Cmb_protocollo.user_choose(0);  // the list is disabled on screen, but a row set by code
  tick();                           // is put back all the same
  EXPECT_EQ(f.Cmb_protocollo.list_index(), 2);
}

// Each of the three ways ends one of the lock's conditions. After one tick every locked control is
// enabled again, with no other step needed.
TEST_F(Refresh, ConfigOldLocksLiftWhenTheirConditionEnds) {
  const std::vector<std::pair<const char*, std::function<void(Refresh&)>>> ways = {
      {"link down", [](Refresh& t) { t.f.stato = kDisconnessa; }},
      {"new attempt", [](Refresh& t) { t.f.stato = kAttesa; }},
      {"Config Old unticked", [](Refresh& t) { t.f.Check2.value = 0; }},
  };
  for (const auto& [name, end_lock] : ways) {
    SCOPED_TRACE(name);
    connect(kModelQX);
    f.Check2.value = 1;
    tick();
    ASSERT_FALSE(f.Cmb_protocollo.enabled());
    ASSERT_FALSE(f.Check1.enabled);
    end_lock(*this);
    tick();
    EXPECT_TRUE(f.Cmb_protocollo.enabled());
    EXPECT_TRUE(f.Check1.enabled);
    EXPECT_TRUE(f.Text_f_ing2.enabled);
    EXPECT_TRUE(f.Opt_out7_attivata.enabled);
    EXPECT_TRUE(f.Opt_out7_disattivata.enabled);
  }
}

// The minutes field is enabled unless "disabilitata" is chosen or Config Old is ticked; having
// neither option chosen counts as enabled. Disabling empties it, and the network range stays 60
// throughout.
TEST_F(Refresh, MainsFailureMinutes) {
  struct Case {
    bool abilitata, disabilitata;
    int config_old;
    bool enabled;
  };
  const Case cases[] = {
      {false, false, 0, true}, {true, false, 0, true},  {false, true, 0, false},
      {false, false, 1, false}, {true, false, 1, false}, {false, true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.abilitata << c.disabilitata << c.config_old);
    f.Opt_tx_mancanza_rete_abilitata.value = c.abilitata;
    f.Opt_tx_mancanza_rete_disabilitata.value = c.disabilitata;
    f.Check2.value = c.config_old;  // applies whatever the link state
    f.Text5.text = "30";
    tick();
    EXPECT_EQ(f.Text5.enabled, c.enabled);
    EXPECT_EQ(f.Text5.text, c.enabled ? "30" : "");
    EXPECT_EQ(f.range_rete, 60);
  }
}

// A field that a choice governs: set the choice on and the field is enabled with its text kept;
// off and it is disabled and emptied; on again and it stays empty.
TEST_F(Refresh, GovernedFieldsClearAndDoNotComeBack) {
  // Each case gives a way to turn its choice on or off, the text fields it governs, and a
  // companion control whose enabled state must follow them.
  struct Case {
    const char* name;
    std::function<void(Refresh&, bool)> choose;
    std::vector<std::function<TextBox&(Refresh&)>> boxes;
    std::function<bool(Refresh&)> companion_enabled;  // frame or label that follows the box
  };
  // Output row 1 governs the time field; row 0, "Bistabile", disables and empties it.
  auto output = [](std::size_t i) {
    return Case{"output", [i](Refresh& t, bool on) { t.f.Cmb_uscita[i].user_choose(on ? 1 : 0); },
                {[i](Refresh& t) -> TextBox& { return t.f.Txt_uscita[i]; }},
                [i](Refresh& t) { return t.f.Txt_uscita[i].enabled; }};
  };
  // Protocol row 5 switches the main-channel index on and row 0 off. The QX model switches the
  // last repeated peripheral on and Q/QV off.
  const std::vector<Case> cases = {
      {"channel 2",
       [](Refresh& t, bool on) {
         on ? set_option(t.f.Opt_tx_doppio_abilitata, t.f.Opt_tx_doppio_disabilitata)
            : set_option(t.f.Opt_tx_doppio_disabilitata, t.f.Opt_tx_doppio_abilitata);
       },
       {[](Refresh& t) -> TextBox& { return t.f.Txt_rx2; },
        [](Refresh& t) -> TextBox& { return t.f.Txt_tx2; }},
       [](Refresh& t) { return t.f.Frm_req_ch2.enabled; }},
      {"repeater code",
       [](Refresh& t, bool on) {
         on ? set_option(t.f.Opt_rep_attivata, t.f.Opt_rep_disattivata)
            : set_option(t.f.Opt_rep_disattivata, t.f.Opt_rep_attivata);
       },
       {[](Refresh& t) -> TextBox& { return t.f.Txt_codice_rep; }},
       [](Refresh& t) { return t.f.Lbl_cod_rep_mono.enabled; }},
      {"main-channel index",
       [](Refresh& t, bool on) { t.f.Cmb_protocollo.user_choose(on ? 5 : 0); },
       {[](Refresh& t) -> TextBox& { return t.f.Txt_indice_can_princ; }},
       [](Refresh& t) { return t.f.Frm_indice_princ.enabled; }},
      {"mains-failure minutes",
       [](Refresh& t, bool on) {
         on ? set_option(t.f.Opt_tx_mancanza_rete_abilitata, t.f.Opt_tx_mancanza_rete_disabilitata)
            : set_option(t.f.Opt_tx_mancanza_rete_disabilitata, t.f.Opt_tx_mancanza_rete_abilitata);
       },
       {[](Refresh& t) -> TextBox& { return t.f.Text5; }},
       [](Refresh& t) { return t.f.Text5.enabled; }},
      {"last repeated peripheral",
       [](Refresh& t, bool on) { t.set_model(on ? kModelQX : kModelQQV); },
       {[](Refresh& t) -> TextBox& { return t.f.Txt_ultimo_perif_rip; }},
       [](Refresh& t) { return t.f.Txt_primo_perif_rip.enabled; }},
      output(0), output(1), output(2), output(3),
  };
  // The third step shows the emptied text is not remembered: turning the choice back on re-enables
  // an empty field.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The Q/QV list is refilled for each case so that protocol rows 0 and 5 exist for the
    // main-channel case.
    f.fill_protocol_list(kModelQQV);
    c.choose(*this, true);
    for (const auto& box : c.boxes) box(*this).text = "12";
    tick();
    for (const auto& box : c.boxes) {
      EXPECT_TRUE(box(*this).enabled);
      EXPECT_EQ(box(*this).text, "12");
    }
    EXPECT_TRUE(c.companion_enabled(*this));

    c.choose(*this, false);
    tick();
    for (const auto& box : c.boxes) {
      EXPECT_FALSE(box(*this).enabled);
      EXPECT_EQ(box(*this).text, "");
    }
    EXPECT_FALSE(c.companion_enabled(*this));

    c.choose(*this, true);
    tick();
    for (const auto& box : c.boxes) {
      EXPECT_TRUE(box(*this).enabled);
      EXPECT_EQ(box(*this).text, "");
    }
  }
}

// Unlike the governed fields, the first repeated peripheral is disabled on Q/QV with its text
// kept, while the last is disabled and emptied.
TEST_F(Refresh, QQVKeepsTheFirstRepeatedPeripheralText) {
  set_model(kModelQQV);
  f.Txt_primo_perif_rip.text = "10";
  f.Txt_ultimo_perif_rip.text = "20";
  tick();
  EXPECT_FALSE(f.Txt_primo_perif_rip.enabled);
  EXPECT_EQ(f.Txt_primo_perif_rip.text, "10");
  EXPECT_FALSE(f.Txt_ultimo_perif_rip.enabled);
  EXPECT_EQ(f.Txt_ultimo_perif_rip.text, "");
}

// With Config Old off, QX forces row 0 and disables the list whatever the protocol. Q/QV or no
// model on row 4 keeps the user's row but disables it. Other Q/QV rows leave it enabled. With
// Config Old on, only protocol row 2 keeps the choice enabled; any other row forces row 0 and
// disables the list.
TEST_F(Refresh, NetworkMode) {
  struct Case {
    int config_old;
    std::string_view model;
    int row;
    int dir_row_after;  // the user had chosen row 1 ("Ripetuto") unless forced
    bool enabled;
  };
  const Case cases[] = {
      {0, kModelQX, 0, 0, false},    {0, kModelQX, 4, 0, false},    {0, kModelQX, -1, 0, false},
      {0, kModelQQV, 4, 1, false},   {0, kModelNone, 4, 1, false},  {0, kModelQQV, 2, 1, true},
      {0, kModelQQV, -1, 1, true},   {1, kModelQX, 2, 1, true},     {1, kModelQQV, 2, 1, true},
      {1, kModelQQV, 4, 0, false},   {1, kModelQX, -1, 0, false},   {1, kModelNone, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "old " << c.config_old << " " << c.model << " row " << c.row);
    set_model(c.model);
    // The Q/QV list is used for every case so that a row number names the same protocol whatever
    // the model caption says.
    f.fill_protocol_list(kModelQQV);
    f.Cmb_protocollo.select(c.row);
    f.Check2.value = c.config_old;
    f.Cmb_dir_toni.set_enabled(true);
    f.Cmb_dir_toni.user_choose(1);
    tick();
    EXPECT_EQ(f.Cmb_dir_toni.list_index(), c.dir_row_after);
    EXPECT_EQ(f.Cmb_dir_toni.enabled(), c.enabled);
  }
}

// The network code lists follow protocol row 2 alone. Leaving it empties their text and selection
// but keeps their items.
TEST_F(Refresh, NetworkCodeSelectorsOnlyWithDWQ) {
  int central_changes = 0, peripheral_changes = 0;
  f.Cmb_cod_rete_centrale.on_change = [&] { ++central_changes; };
  f.Cmb_cod_rete_perif.on_change = [&] { ++peripheral_changes; };
  // Fifteen items let the test check that clearing does not remove them.
  for (int c = 0; c < 15; ++c) f.Cmb_cod_rete_centrale.add_item("centrale " + std::to_string(c));
  f.fill_protocol_list(kModelQQV);
  f.Cmb_protocollo.select(2);
  f.Cmb_cod_rete_centrale.user_choose(4);
  tick();
  EXPECT_TRUE(f.Cmb_cod_rete_centrale.enabled());
  EXPECT_TRUE(f.Cmb_cod_rete_perif.enabled());
  EXPECT_EQ(f.Cmb_cod_rete_centrale.list_index(), 4);
  EXPECT_EQ(central_changes + peripheral_changes, 0);

  f.Cmb_protocollo.user_choose(1);
  tick();
  EXPECT_FALSE(f.Cmb_cod_rete_centrale.enabled());
  EXPECT_FALSE(f.Cmb_cod_rete_perif.enabled());
  EXPECT_EQ(f.Cmb_cod_rete_centrale.text(), "");
  EXPECT_EQ(f.Cmb_cod_rete_centrale.list_index(), -1);
  EXPECT_EQ(f.Cmb_cod_rete_centrale.list_count(), 15);  // items stay
  EXPECT_EQ(f.Cmb_cod_rete_perif.text(), "");
  // Change fires only when the shown text really changes, once per list; the next tick, already
  // empty, fires none.
  EXPECT_EQ(central_changes, 1);
  EXPECT_EQ(peripheral_changes, 1);  // "Non associato" became empty

  tick();  // already empty: no further Change
  EXPECT_EQ(central_changes, 1);
  EXPECT_EQ(peripheral_changes, 1);
}

// Row 0 is chosen only for a live link whose configuration is loaded from the peripheral, with no
// row yet and a non-empty list; a file load, an empty list or any other state leaves no row.
TEST_F(Refresh, DefaultProtocolRow) {
  struct Case {
    const char* name;
    std::string stato;
    int load_conf;
    bool fill;
    int row;
  };
  const Case cases[] = {
      {"connected, from the peripheral", kConnessa, 1, true, 0},
      {"connected, from a file", kConnessa, 0, true, -1},
      {"connected, empty list", kConnessa, 1, false, -1},
      {"waiting", kAttesa, 1, true, -1},
      {"programming", kProgramma, 1, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    connect(kModelQX);
    if (!c.fill) f.Cmb_protocollo.clear();
    f.stato = c.stato;
    f.Chk_load_conf.value = c.load_conf;
    tick();
    EXPECT_EQ(f.Cmb_protocollo.list_index(), c.row);
  }
}

// Within one tick the limit is computed before the default row is chosen. The first tick therefore
// sees no row on QX and gives 99999; the second sees row 0, "MERIDAN", and gives 4095.
TEST_F(Refresh, ForcedProtocolRowReachesTheLimitOnTheNextTick) {
  connect(kModelQX);
  tick();
  EXPECT_EQ(f.Cmb_protocollo.text(), "MERIDAN");
  EXPECT_EQ(f.range_periferica, 99999);  // computed before the row was chosen
  tick();
  EXPECT_EQ(f.range_periferica, 4095);
}

TEST_F(Refresh, OutputsAndInputsKeepAChosenRow) {
  f.Cmb_uscita[2].user_choose(1);
  f.Txt_uscita[2].text = "5";
  f.Cmb_in[6].user_choose(1);
  tick();
  EXPECT_EQ(f.Cmb_uscita[2].list_index(), 1);
  EXPECT_TRUE(f.Txt_uscita[2].enabled);
  EXPECT_EQ(f.Txt_uscita[2].text, "5");
  EXPECT_EQ(f.Cmb_in[6].list_index(), 1);
  EXPECT_EQ(f.Cmb_in[5].list_index(), 0);
  // Typed text matches no row, so the index becomes -1 and the refresh puts the list back on row
  // 0.
  f.Cmb_uscita[0].user_type("Monost.");  // typed text leaves no row: back to "Bistabile"
  tick();
  EXPECT_EQ(f.Cmb_uscita[0].list_index(), 0);
}

// The watchdog acts after the command buttons are set on the same tick. So they still show the
// live link while the state is already "non connessa", and only the next tick updates them.
TEST_F(Refresh, WatchdogEndsALinkWithoutKeepAlive) {
  connect(kModelQQV);
  tick();
  ASSERT_EQ(f.Lbl_stato.caption, "attiva");

  f.Timer_mant.stop();
  tick();
  EXPECT_EQ(f.stato, kDisconnessa);
  // The buttons still show the live link on this tick; the label is already hidden.
  EXPECT_TRUE(f.Cmd_salva_report.enabled);
  EXPECT_FALSE(f.Cmd_open_report.enabled);
  EXPECT_FALSE(f.Lbl_stato.visible);
  // Nothing else of the link changes.
  EXPECT_EQ(f.Cmb_protocollo.list_count(), 6);

  tick();
  EXPECT_FALSE(f.Cmd_salva_report.enabled);
  EXPECT_TRUE(f.Cmd_open_report.enabled);
  EXPECT_TRUE(f.Lbl_stato.visible);
  EXPECT_EQ(f.Lbl_stato.caption, "non attiva");
  EXPECT_EQ(f.Lbl_stato.fore_colour, colours::red);
}

// The timer runs only for "connessa", yet no state changes: the watchdog acts only on a live link
// whose keep-alive has stopped.
TEST_F(Refresh, WatchdogLeavesOtherStatesAndLiveLinksAlone) {
  for (const std::string s : {kConnessa, kAttesa, kProgramma, kDisconnessa}) {
    f.stato = s;
    f.Timer_mant.set_enabled(s == kConnessa);
    tick();
    EXPECT_EQ(f.stato, s);
  }
}

// Every state but "connessa" blinks: the first tick hides the label with its start caption, then
// each tick toggles it, and blink is true exactly while hidden. "Connessa" stays shown and green.
TEST_F(Refresh, StateLabelBlinks) {
  struct Shown {
    bool visible;
    std::string caption;
    Colour colour;
  };
  const Shown hidden_initial{false, "non connessa", colours::red};
  struct Case {
    std::string stato;
    std::vector<Shown> ticks;
  };
  const Case cases[] = {
      {kDisconnessa, {hidden_initial, {true, "non attiva", colours::red}, {false, "non attiva", colours::red},
                      {true, "non attiva", colours::red}}},
      {kAttesa, {hidden_initial, {true, "in attesa...", colours::orange}, {false, "in attesa...", colours::orange},
                 {true, "in attesa...", colours::orange}}},
      {kProgramma, {hidden_initial, {true, "programma", colours::green}, {false, "programma", colours::green},
                    {true, "programma", colours::green}}},
      {kConnessa, {{true, "attiva", colours::green}, {true, "attiva", colours::green},
                   {true, "attiva", colours::green}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stato);
    // Fresh clock and controls per case, because the blink phase and caption of the fixture's
    // controls would carry over from the previous case.
    VirtualClock own_clock;
    link::MainControls w{own_clock};
    w.add_fixed_rows();
    w.stato = c.stato;
    w.Timer_mant.start();
    for (std::size_t i = 0; i < c.ticks.size(); ++i) {
      SCOPED_TRACE(i);
      Tmr_main_Timer(w);
      EXPECT_EQ(w.Lbl_stato.visible, c.ticks[i].visible);
      EXPECT_EQ(w.Lbl_stato.caption, c.ticks[i].caption);
      EXPECT_EQ(w.Lbl_stato.fore_colour, c.ticks[i].colour);
      EXPECT_EQ(w.blink, !c.ticks[i].visible);
    }
  }
}

// Leaving "connessa" hides the old caption for one tick before the new one shows, while reaching
// "connessa" shows "attiva" at once and ends the blink.
TEST_F(Refresh, StateLabelFollowsChangesOfState) {
  connect(kModelQX);
  tick();
  // Leaving "connessa": hidden first, the new caption one tick later.
  f.stato = kAttesa;
  tick();
  EXPECT_FALSE(f.Lbl_stato.visible);
  EXPECT_EQ(f.Lbl_stato.caption, "attiva");
  tick();
  EXPECT_TRUE(f.Lbl_stato.visible);
  EXPECT_EQ(f.Lbl_stato.caption, "in attesa...");
  // A change between two other states while hidden shows when the label next shows.
  tick();
  ASSERT_FALSE(f.Lbl_stato.visible);
  f.stato = kProgramma;
  tick();
  EXPECT_TRUE(f.Lbl_stato.visible);
  EXPECT_EQ(f.Lbl_stato.caption, "programma");
  // Reaching "connessa" while hidden shows "attiva" at once.
  tick();
  ASSERT_FALSE(f.Lbl_stato.visible);
  f.stato = kConnessa;
  tick();
  EXPECT_TRUE(f.Lbl_stato.visible);
  EXPECT_EQ(f.Lbl_stato.caption, "attiva");
  EXPECT_EQ(f.Lbl_stato.fore_colour, colours::green);
  EXPECT_FALSE(f.blink);
}

}  // namespace
}  // namespace vlt::shell
