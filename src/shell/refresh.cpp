#include "shell/refresh.h"

#include <string>

#include "form/numbers.h"

namespace vlt::shell {
namespace {

using link::MainControls;
using record::kModelQQV;
using record::kModelQX;
using record::kRowDWQ;
using record::kRowRV700;

constexpr int kRowKZT63 = 4;

bool connessa(const MainControls& f) { return f.stato == link::kConnessa; }
bool ticked(const CheckBox& c) { return c.value != 0; }

void enable_or_clear(TextBox& box, bool on) {
  box.enabled = on;
  if (!on) box.text.clear();
}

// Step 1: commands keyed to the link state, then the locks of an old configuration. The locks
// hold while the link is up, programming included, and are lifted again on every tick on which
// that no longer holds, so the controls are usable once the link is down or "Config Old" is
// unticked. "DWQ" is forced only on a "connessa" link, as before.
void key_commands(MainControls& f) {
  const bool up = connessa(f);
  f.Cmd_change_pw.enabled = !up;
  f.Cmd_dati_base.enabled = !up;
  f.Cmd_open_report.enabled = !up;
  f.Cmd_salva_report.enabled = up;

  const bool locked = config_old_locked(f);
  const bool qx = f.model() == kModelQX;
  if (up && locked && qx && f.Cmb_protocollo.list_count() > kRowDWQ)
    f.Cmb_protocollo.select(kRowDWQ);
  f.Cmb_protocollo.set_enabled(!(locked && qx));
  f.Check1.enabled = !locked;
  f.Text_f_ing2.enabled = !locked;
  f.Opt_out7_attivata.enabled = !locked;
  f.Opt_out7_disattivata.enabled = !locked;
}

// Step 2.
void peripheral_limit(MainControls& f) {
  f.range_periferica = record::range_periferica_for(f.Cmb_protocollo.list_index(), f.model());
  f.Lbl_range_periferica.caption = plain_text(f.range_periferica);
}

// Step 3.
void mains_failure(MainControls& f) {
  enable_or_clear(f.Text5, !f.Opt_tx_mancanza_rete_disabilitata.value && !ticked(f.Check2));
  f.range_rete = record::kRangeRete;
}

// Step 4.
void channel_2(MainControls& f) {
  const bool on = f.Opt_tx_doppio_abilitata.value;
  f.Frm_req_ch2.enabled = on;
  enable_or_clear(f.Txt_tx2, on);
  enable_or_clear(f.Txt_rx2, on);
}

// Step 5: the network mode, whatever the link state.
void network_mode(MainControls& f) {
  const int row = f.Cmb_protocollo.list_index();
  int forced = -1;  // the row the mode is held to, -1 when the user may choose
  if (!ticked(f.Check2)) {
    if (f.model() == kModelQX) {
      forced = 0;
    } else if (row == kRowKZT63) {
      forced = 1;
    }
  } else if (row != kRowDWQ) {
    forced = 0;
  }
  if (forced >= 0) f.Cmb_dir_toni.select(forced);
  f.Cmb_dir_toni.set_enabled(forced < 0);
}

// Step 6. Blanking goes through set_text so that a selector whose text changes runs its Change.
void network_selectors(MainControls& f) {
  const bool on = f.Cmb_protocollo.list_index() == kRowDWQ;
  for (ComboBox* c : {&f.Cmb_cod_rete_centrale, &f.Cmb_cod_rete_perif}) {
    c->set_enabled(on);
    if (!on) c->set_text("");
  }
}

// Step 7.
void repeater_range(MainControls& f) {
  const bool qqv = f.model() == kModelQQV;
  f.Txt_primo_perif_rip.enabled = !qqv;
  enable_or_clear(f.Txt_ultimo_perif_rip, !qqv);
}

// Step 8.
void main_channel_index(MainControls& f) {
  const bool on = f.Cmb_protocollo.list_index() == kRowRV700;
  enable_or_clear(f.Txt_indice_can_princ, on);
  f.Frm_indice_princ.enabled = on;
  f.range_filtro_ing2 = record::kRangeFiltroIng2;
}

// Step 9.
void default_protocol(MainControls& f) {
  if (connessa(f) && ticked(f.Chk_load_conf) && f.Cmb_protocollo.list_index() < 0 &&
      f.Cmb_protocollo.list_count() > 0) {
    f.Cmb_protocollo.select(0);
  }
}

// Step 10.
void repeater_code(MainControls& f) {
  const bool on = f.Opt_rep_attivata.value;
  enable_or_clear(f.Txt_codice_rep, on);
  f.Lbl_cod_rep_mono.enabled = on;
}

// Steps 11 and 12: a kind list without a row shows its first row; a bistable output has no time.
void outputs_and_inputs(MainControls& f) {
  for (std::size_t i = 0; i < f.Cmb_uscita.size(); ++i) {
    ComboBox& kind = f.Cmb_uscita[i];
    if (kind.list_index() < 0) kind.select(0);
    enable_or_clear(f.Txt_uscita[i], kind.list_index() != 0);
  }
  for (ComboBox& in : f.Cmb_in) {
    if (in.list_index() < 0) in.select(0);
  }
}

// Step 13: a live link whose keep-alive has stopped is down. The buttons follow next tick.
void watchdog(MainControls& f) {
  if (connessa(f) && !f.Timer_mant.enabled()) f.stato = link::kDisconnessa;
}

// Step 14.
void state_label(MainControls& f) {
  if (!connessa(f) && !f.blink) {
    f.blink = true;
    f.Lbl_stato.visible = false;
    return;
  }
  f.blink = false;
  f.Lbl_stato.visible = true;
  struct Look {
    const char* stato;
    const char* caption;
    Colour colour;
  };
  static constexpr Look kLooks[] = {
      {link::kDisconnessa, "non attiva", colours::red},
      {link::kAttesa, "in attesa...", colours::orange},
      {link::kConnessa, "attiva", colours::green},
      {link::kProgramma, "programma", colours::green},
  };
  for (const Look& look : kLooks) {
    if (f.stato == look.stato) {
      f.Lbl_stato.caption = look.caption;
      f.Lbl_stato.fore_colour = look.colour;
      return;
    }
  }
}

}  // namespace

bool config_old_locked(const link::MainControls& f) {
  return (connessa(f) || f.stato == link::kProgramma) && ticked(f.Check2);
}

void Tmr_main_Timer(link::MainControls& f) {
  key_commands(f);
  peripheral_limit(f);
  mains_failure(f);
  channel_2(f);
  network_mode(f);
  network_selectors(f);
  repeater_range(f);
  main_channel_index(f);
  default_protocol(f);
  repeater_code(f);
  outputs_and_inputs(f);
  watchdog(f);
  state_label(f);
}

}  // namespace vlt::shell
