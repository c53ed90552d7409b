/*
 * Builds the main window from the main window model: the constructor fixes the window's flags,
 * title, font and client area, then build() lays out the frames row by row and makes each control
 * through a Builder that shares this window's Binding, which binds every control to its field of
 * the model. Most places inside the frames are in pixels; the command frame, the setup frame and
 * the bottom row are in twips through twips(). A close request from the window manager is turned
 * into the "uscita" action through the hub until allow_close() has been called. The command
 * buttons run the MainActions handed to the constructor.
 */
#include "qt/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QRadioButton>
#include <string>

#include "qt/builder.h"
#include "qt/look.h"
#include "qt/pictures.h"
#include "qt/widgets.h"
#include "qt/window_hints.h"

namespace vlt::qt {

namespace {

// High bit set, so to_qcolor treats it as a system colour; its low byte, 4, maps to the
// application palette's Window colour.
constexpr Colour kMenuColour = 0x80000004;

// The receive and transmit frequency of one channel, with the bands it accepts.
void channel_frame(Builder& ui, QGroupBox* g, int ch, TextBox& rx, TextBox& tx) {
  // The title is read once, here, so a later change of the frame's title never reaches the
  // accessible names of its boxes.
  const QString caption = g->title();
  // Gives the object names a channel suffix, "Txt_rx1" and "Txt_tx1" for channel 1.
  const std::string n = std::to_string(ch);
  place_label(g, QStringLiteral("RX"), {8, 24, 20, 16}, arial(9));
  ui.text(g, ("Txt_rx" + n).c_str(), rx, {28, 20, 64, 20}, caption + QStringLiteral(" RX"));
  place_label(g, QStringLiteral("Mhz"), {96, 24, 28, 16}, arial(9));
  place_label(g, QStringLiteral("TX"), {8, 54, 20, 16}, arial(9));
  ui.text(g, ("Txt_tx" + n).c_str(), tx, {28, 50, 64, 20}, caption + QStringLiteral(" TX"));
  place_label(g, QStringLiteral("Mhz"), {96, 54, 28, 16}, arial(9));
  // The range frame sits to the right of the boxes; at 126 with width 90 it ends at 216, inside
  // the 222-pixel frames the callers give.
  QGroupBox* range = place_frame(g, QStringLiteral("Range freq."), {126, 14, 90, 86});
  place_label(range, QStringLiteral("150 - 174 Mhz"), {6, 24, 82, 16}, arial(9));
  place_label(range, QStringLiteral("400 - 470 Mhz"), {6, 52, 82, 16}, arial(9));
}

// A frame holding one option pair, the on option above the off one.
struct Option {
  const char* name;
  OptionButton& model;
  const char* caption;
};
// Each option is given the other as its partner. `step` is the vertical distance between the two:
// with 20 the on option is at 18 and the off one at 38, leaving room below for whatever the caller
// adds.
QGroupBox* pair_frame(Builder& ui, QWidget* parent, const char* caption, QRect place, Option on,
                      Option off, int step) {
  const QString frame = QString::fromUtf8(caption);
  QGroupBox* g = place_frame(parent, frame, place);
  // An 8-pixel margin on each side: a 140-wide frame gives options 124 wide.
  const int width = place.width() - 16;
  ui.option(g, on.name, on.model, off.model, QString::fromUtf8(on.caption), {8, 18, width, 18},
            frame);
  ui.option(g, off.name, off.model, on.model, QString::fromUtf8(off.caption),
            {8, 18 + step, width, 18}, frame);
  return g;
}

// The state label is hidden and shown every 500 ms while not connected. It paints its own
// background over a plain backdrop of the same place, so that showing it repaints the label alone
// and hiding it the backdrop alone: never the frames and the window around it.
void blink_in_place(QLabel* label) {
  // The backdrop is a sibling of the label, as stackUnder needs, and copies the label's geometry
  // once, so it must be made after the label is placed and does not follow a later move.
  auto* backdrop = new QWidget(label->parentWidget());
  backdrop->setGeometry(label->geometry());
  backdrop->setAutoFillBackground(true);
  backdrop->stackUnder(label);
  label->setAutoFillBackground(true);
}

}  // namespace

// The flags give a title bar without the system buttons, so the only ways out are the window's own
// commands and closeEvent.
MainWindow::MainWindow(link::MainControls& model, BindingHub& hub, MainActions actions,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_(model),
      binding_(hub),
      actions_(std::move(actions)) {
  ask_no_control_box(this);
  setObjectName(QStringLiteral("Form_principale"));
  setWindowTitle(QStringLiteral("Configuratore VELTRANIS - Dalventico srl"));
  // Set before build() so that any widget made without an explicit font still inherits Arial 9.
  setFont(arial(9));
  // In pixels this is 156, 77, 709 by 573, since every twip value is divided by 15.
  place_client_area(this, twips(2340, 1155, 10635, 8595));
  build();
}

// Once closable_ is set the event keeps its default acceptance and the window closes. Before that
// the close is refused; with no "uscita" handler nothing further happens.
void MainWindow::closeEvent(QCloseEvent* e) {
  if (closable_) return;
  e->ignore();
  if (actions_.uscita) binding_.hub().act(actions_.uscita);
}

void MainWindow::build() {
  // The Builder is given the same Binding that binding() returns, so the controls it makes are
  // updated through this window.
  Builder ui(binding_);
  link::MainControls& m = m_;
  const MainActions& a = actions_;

  auto* logo = new QLabel(this);
  logo->setObjectName(QStringLiteral("Image1"));
  logo->setGeometry(twips(120, 180, 1410, 795));
  logo->setFrameShape(QFrame::Box);
  // The frame shape is set first so that contentsRect excludes the border. The picture is drawn at
  // the 94 by 53 pixels left inside it, at the screen's pixel ratio.
  logo->setPixmap(logo_picture(logo->contentsRect().size(), logo->devicePixelRatioF()));
  logo->setAccessibleName(QStringLiteral("VELTRANIS"));

  // First row: protocol, the two channels, the peripheral.
  // The protocol frame is as wide as "Non selezionato" needs; the frames beside it give way.
  QGroupBox* prot = place_frame(this, QStringLiteral("Protocollo"), {4, 68, 127, 46});
  ui.list(prot, "Cmb_protocollo", m.Cmb_protocollo, {6, 18, 115, 22}, QStringLiteral("Protocollo"));

  channel_frame(ui, place_frame(this, QStringLiteral("Frequenze Ch1"), {135, 4, 222, 110}), 1,
                m.Txt_rx1, m.Txt_tx1);
  // Left untitled here and bound to its model before channel_frame runs, so that channel_frame
  // reads the title as it stands after binding for the accessible names.
  QGroupBox* ch2 = place_frame(this, {}, {361, 4, 222, 110}, "Frm_req_ch2");
  binding_.bind(m.Frm_req_ch2, ch2);
  channel_frame(ui, ch2, 2, m.Txt_rx2, m.Txt_tx2);

  QGroupBox* per = place_frame(this, QStringLiteral("Periferica"), {587, 4, 118, 110});
  place_label(per, QStringLiteral("Codice:"), {6, 24, 46, 16}, arial(9));
  ui.text(per, "Txt_cod_periferica", m.Txt_cod_periferica, {52, 20, 59, 20},
          QStringLiteral("Periferica Codice"));
  ui.label(per, "Lbl_min_range", m.Lbl_min_range, {52, 46, 20, 16});
  ui.label(per, "Lbl_range_periferica", m.Lbl_range_periferica, {72, 46, 41, 16});
  place_label(per, QStringLiteral("Veltranis - "), {6, 74, 64, 16}, arial(9));
  ui.label(per, "Lbl_tipo_periferica", m.Lbl_tipo_periferica, {70, 74, 43, 16});

  // Second row: the option pairs and their values. "Tempi aggancio" and "TX per mancanza rete"
  // are as wide as their longest texts need.
  QGroupBox* rep = pair_frame(ui, this, "Funzione Rep.", {4, 118, 140, 104},
                              {"Opt_rep_attivata", m.Opt_rep_attivata, "Attivata"},
                              {"Opt_rep_disattivata", m.Opt_rep_disattivata, "Disattivata"}, 20);
  // Below the option pair, which ends at 38 plus 18 with a step of 20.
  ui.label(rep, "Lbl_cod_rep_mono", m.Lbl_cod_rep_mono, {8, 60, 124, 16});
  ui.text(rep, "Txt_codice_rep", m.Txt_codice_rep, {8, 78, 56, 20},
          QStringLiteral("Codice Rep. mono."));
  place_label(rep, QStringLiteral("0 - 255"), {70, 82, 62, 16}, arial(9));

  pair_frame(ui, this, "Out 7 su NO-risposta", {148, 118, 134, 58},
             {"Opt_out7_attivata", m.Opt_out7_attivata, "Attivata"},
             {"Opt_out7_disattivata", m.Opt_out7_disattivata, "Disattivata"}, 18);

  QGroupBox* rit = place_frame(this, QStringLiteral("Ritardo aggancio rip."), {148, 180, 134, 42});
  ui.text(rit, "Txt_rit_aggancio", m.Txt_rit_aggancio, {8, 18, 40, 20},
          QStringLiteral("Ritardo aggancio rip. S"));
  place_label(rit, QStringLiteral("S"), {52, 20, 10, 16}, arial(9));
  place_label(rit, QStringLiteral("0.2 - 2 sec"), {66, 20, 64, 16}, arial(9));

  QGroupBox* tempi =
      pair_frame(ui, this, "Tempi aggancio", {286, 118, 156, 104},
                 {"Opt_riduzione_abilitata", m.Opt_riduzione_abilitata, "Riduzione abilitata"},
                 {"Opt_riduzione_disabilitata", m.Opt_riduzione_disabilitata,
                  "Riduzione disabilitata"},
                 22);
  // Placed under the pair drawn at 18 and 40 with a step of 22.
  ui.check(tempi, "Check1", m.Check1, QStringLiteral("Eco Finale"), {8, 70, 138, 18},
           QStringLiteral("Esclude Echo su spontanea e att.uscite su protocollo DWQ-Meridan-kzt61"));

  pair_frame(ui, this, "TX su doppio Ch.", {446, 118, 124, 58},
             {"Opt_tx_doppio_abilitata", m.Opt_tx_doppio_abilitata, "Abilitata"},
             {"Opt_tx_doppio_disabilitata", m.Opt_tx_doppio_disabilitata, "Disabilitata"}, 18);

  // Untitled in the same way as the channel 2 frame: the frame itself is bound to its model.
  QGroupBox* indice = place_frame(this, {}, {446, 180, 124, 42}, "Frm_indice_princ");
  binding_.bind(m.Frm_indice_princ, indice);
  ui.text(indice, "Txt_indice_can_princ", m.Txt_indice_can_princ, {8, 18, 30, 20},
          QStringLiteral("Indice ch principale"));
  place_label(indice, QStringLiteral("1 / 2 / 3 / 4"), {42, 20, 78, 16}, arial(9));

  QGroupBox* rete = pair_frame(
      ui, this, "TX per mancanza rete", {574, 118, 131, 104},
      {"Opt_tx_mancanza_rete_abilitata", m.Opt_tx_mancanza_rete_abilitata, "Abilitata"},
      {"Opt_tx_mancanza_rete_disabilitata", m.Opt_tx_mancanza_rete_disabilitata, "Disabilitata"},
      20);
  // The accessible name is built from the frame's title, "TX per mancanza rete Min".
  ui.text(rete, "Text5", m.Text5, {8, 70, 44, 20}, rete->title() + QStringLiteral(" Min"),
          QStringLiteral("0 - 60 Minuti"));
  place_label(rete, QStringLiteral("Min"), {56, 72, 30, 16}, arial(9));

  // Third row: the link with the central station and the transmission attempts.
  QGroupBox* cen = place_frame(this, QStringLiteral("Collegamento con centrale"), {4, 226, 540, 104});
  place_label(cen, QStringLiteral("Cod. rete Centrale"), {8, 22, 108, 18}, arial(9));
  ui.list(cen, "Cmb_cod_rete_centrale", m.Cmb_cod_rete_centrale, {118, 20, 160, 22},
          QStringLiteral("Cod. rete Centrale"));
  place_label(cen, QStringLiteral("Cod. rete Periferia"), {8, 48, 108, 18}, arial(9));
  ui.list(cen, "Cmb_cod_rete_perif", m.Cmb_cod_rete_perif, {118, 46, 160, 22},
          QStringLiteral("Cod. rete Periferia"));
  ui.check(cen, "Check2", m.Check2, QStringLiteral("Config Old"), {8, 74, 104, 20},
           QStringLiteral("Abilita la Connessione con i vecchi Config (V 1.2 - V 1.3)"));
  // No label of its own stands beside this list, so it takes the frame's title as its accessible
  // name.
  ui.list(cen, "Cmb_dir_toni", m.Cmb_dir_toni, {118, 72, 100, 22},
          cen->title());
  place_label(cen, QStringLiteral("Primo Perif. Rip"), {292, 22, 100, 18}, arial(9));
  ui.text(cen, "Txt_primo_perif_rip", m.Txt_primo_perif_rip, {394, 20, 60, 20},
          QStringLiteral("Primo Perif. Rip"), QStringLiteral("1° Gruppo"));
  place_label(cen, QStringLiteral("0 - 32760"), {458, 22, 76, 18}, arial(9));
  place_label(cen, QStringLiteral("Ultimo Perif. Rip"), {292, 48, 100, 18}, arial(9));
  ui.text(cen, "Txt_ultimo_perif_rip", m.Txt_ultimo_perif_rip, {394, 46, 60, 20},
          QStringLiteral("Ultimo Perif. Rip"), QStringLiteral("1° Gruppo"));
  place_label(cen, QStringLiteral("0 - 32760"), {458, 48, 76, 18}, arial(9));
  place_label(cen, QStringLiteral("Sec. Filtro ing2"), {292, 74, 100, 18}, arial(9));
  ui.text(cen, "Text_f_ing2", m.Text_f_ing2, {394, 72, 40, 20}, QStringLiteral("Sec. Filtro ing2"),
          QStringLiteral("1 - 15 Secondi   Filtraggio ing 2"));

  const QString tent_caption = QStringLiteral("TX num. tentativi");
  QGroupBox* tent = place_frame(this, tent_caption, {548, 226, 157, 104});
  place_label(tent, QStringLiteral("Num. totale"), {8, 20, 74, 18}, arial(9));
  ui.text(tent, "Txt_tot_tentativi", m.Txt_tot_tentativi, {84, 18, 44, 20},
          tent_caption + QStringLiteral(" Num. totale"));
  place_label(tent, QStringLiteral("0- 255"), {84, 39, 60, 16}, arial(9));
  place_label(tent, QStringLiteral("Max per Ch."), {8, 60, 74, 18}, arial(9));
  ui.text(tent, "Txt_max_tentativi", m.Txt_max_tentativi, {84, 58, 44, 20},
          tent_caption + QStringLiteral(" Max per Ch."));
  place_label(tent, QStringLiteral("0- 255"), {84, 79, 60, 16}, arial(9));

  // Fourth row: the four timed outputs; fifth row: the eight inputs.
  for (int i = 0; i < 4; ++i) {
    // The first three frames are 153 wide at lefts 4, 161 and 318. The fourth starts at 475 and is
    // 230 wide to hold the range label, ending at 705, the same right edge as the rows above.
    const int width = i < 3 ? 153 : 230;
    const QString caption = QStringLiteral("Out %1").arg(i + 1);
    QGroupBox* g = place_frame(this, caption, {4 + 157 * i, 334, width, 52});
    const std::string n = std::to_string(i + 1);
    // Object names run "Cmb_uscita1" to "Cmb_uscita4"; the index is cast because the model arrays
    // are indexed by size_t.
    ui.list(g, "Cmb_uscita" + n, m.Cmb_uscita[static_cast<std::size_t>(i)], {6, 20, 78, 22},
            caption);
    ui.text(g, ("Txt_uscita" + n).c_str(), m.Txt_uscita[static_cast<std::size_t>(i)],
            {88, 20, 44, 20}, caption + QStringLiteral(" S"));
    place_label(g, QStringLiteral("S"), {136, 22, 12, 16}, arial(9));
    // Only the fourth output shows the range label, which is why only its frame is wider.
    if (i == 3) place_label(g, QStringLiteral("0.3 - 8500 sec"), {150, 22, 76, 16}, arial(9));
  }
  for (int i = 0; i < 8; ++i) {
    const QString caption = QStringLiteral("In %1").arg(i + 1);
    // Eight 84-wide frames, 88 apart, the last ending at 704.
    QGroupBox* g = place_frame(this, caption, {4 + 88 * i, 390, 84, 52});
    // Object names are numbered from 0, "Cmb_in0" to "Cmb_in7", while the captions run "In 1" to
    // "In 8".
    ui.list(g, "Cmb_in" + std::to_string(i), m.Cmb_in[static_cast<std::size_t>(i)],
            {6, 20, 72, 22}, caption);
  }

  // The command frame.
  QGroupBox* cmd = place_frame(this, {}, twips(60, 6720, 6195, 1395), "Frm_comandi");
  // Without auto-fill the frame would not paint its Window role, and the menu colour below would
  // never show.
  cmd->setAutoFillBackground(true);
  QPalette pal = cmd->palette();
  pal.setColor(QPalette::Window, to_qcolor(kMenuColour));
  cmd->setPalette(pal);
  ui.check(cmd, "Chk_load_conf", m.Chk_load_conf, QStringLiteral("Carica dati da per."),
           twips(120, 120, 1875, 315), QStringLiteral("Carica i Dati da Periferica o da File"),
           arial(9, true, true));
  ui.button(cmd, "cmd_connessione", m.cmd_connessione, twips(120, 420, 1875, 315), colours::cyan,
            a.connessione);
  ui.button(cmd, "cmd_programma", m.cmd_programma, twips(2160, 180, 1875, 555),
            colours::pure_green, a.programma);
  ui.button(cmd, "Cmd_disconnessione", m.Cmd_disconnessione, twips(4200, 180, 1875, 555),
            colours::red, a.disconnessione);
  ui.button(cmd, "Cmd_prog_disconnetti", m.Cmd_prog_disconnetti, twips(120, 840, 1875, 495),
            colours::light_blue, a.prog_disconnetti);
  ui.button(cmd, "Cmd_salva_report", m.Cmd_salva_report, twips(2160, 840, 1875, 495),
            colours::yellow, a.salva_report);
  ui.button(cmd, "Cmd_open_report", m.Cmd_open_report, twips(4200, 840, 1875, 495),
            colours::yellow, a.open_report);

  // The frame "Setup".
  QGroupBox* setup = place_frame(this, QStringLiteral("Setup"), twips(6360, 6720, 4155, 1395),
                                 "Frm_setup");
  setup->setFont(arial(12, true, true));
  // The frame's bold italic 12-point font is set first; the labels and list inside are given their
  // own explicit fonts.
  set_caption_colour(setup, to_qcolor(colours::navy));
  place_label(setup, QStringLiteral("Porta"), twips(180, 420, 615, 255), arial(9.75, true));
  ui.list(setup, "Cmb_com", m.Cmb_com, twips(840, 360, 1155, 360), QStringLiteral("Porta"),
          arial(9.75, true));
  QGroupBox* conn = place_frame(setup, QStringLiteral("Connessione"), twips(2160, 180, 1875, 555),
                                "Frm_connessione");
  conn->setFont(arial(9.75, true, true));
  set_caption_colour(conn, to_qcolor(colours::navy));
  // The state label is made first and has its geometry when blink_in_place copies that geometry to
  // its backdrop.
  blink_in_place(ui.label(conn, "Lbl_stato", m.Lbl_stato, twips(120, 240, 1635, 255),
                          arial(12, true, true), Qt::AlignCenter));
  ui.button(setup, "Cmd_change_pw", m.Cmd_change_pw, twips(120, 840, 1875, 435), colours::yellow,
            a.change_pw);
  ui.button(setup, "Cmd_dati_base", m.Cmd_dati_base, twips(2160, 840, 1875, 435),
            colours::yellow, a.dati_base);

  // The bottom row.
  place_label(this, QStringLiteral("Codici di errore:"), twips(240, 8280, 1875, 255),
              arial(11.25, true, true));
  // The text box's left edge lines up with the second column of buttons in the frames above, at
  // 2160 twips.
  ui.text(this, "Txt_codice_errore", m.Txt_codice_errore, twips(2160, 8280, 3915, 270),
          QStringLiteral("Codici di errore"));
  ui.button(this, "Cmd_reset", m.Cmd_reset, twips(6600, 8160, 1875, 375), 0, a.reset);
  ui.button(this, "Cmd_uscita", m.Cmd_uscita, twips(8640, 8160, 1875, 375), colours::orange,
            a.uscita);
}

}  // namespace vlt::qt
