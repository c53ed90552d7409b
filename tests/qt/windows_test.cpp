// The windows as widgets: names, texts, places, and the way user actions and model changes travel.

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <set>

#include "form/numbers.h"
#include "netcodes/table.h"
#include "qt_program.h"

namespace vlt::qt {
namespace {

using testing_support::VirtualProgram;
using Windows = VirtualProgram;

// Turns a UTF-8 literal into a QString, so expected texts with non-ASCII characters compare as
// characters with what the widgets hold.
QString q(const char* s) { return QString::fromUtf8(s); }

TEST_F(Windows, MainWindowIsFixedWithoutCloseBox) {
  start();
  MainWindow& w = face->main_window();
  EXPECT_EQ(w.objectName(), q("Form_principale"));
  EXPECT_EQ(w.windowTitle(), q("Configuratore VELTRANIS - Dalventico srl"));
  EXPECT_EQ(w.size(), QSize(709, 573));
  // Equal minimum and maximum sizes make the window impossible to resize.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  const Qt::WindowFlags f = w.windowFlags();
  EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
  // The flags keep the title bar but drop the close box and the system menu, so the program is
  // left only through its own exit path, checked in the Uscita test.
  EXPECT_FALSE(f.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(f.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(w.isVisible()) << "hidden until the splash's OK";
}

TEST_F(Windows, ButtonsCarryTheirCaptionsFacesAndPlaces) {
  start();
  struct Case {
    const char* name;
    const char* caption;
    QRect place;  // in the parent, pixels
    QColor face;  // invalid: the standard face
  };
  const QColor yellow(255, 255, 0);
  // Each case gives the object name, the caption, the geometry and the button colour; an invalid
  // QColor skips the colour check, as for Cmd_reset.
  const Case cases[] = {
      {"cmd_connessione", "Connetti", {8, 28, 125, 21}, QColor(0, 255, 255)},
      {"cmd_programma", "Programma", {144, 12, 125, 37}, QColor(0, 255, 0)},
      {"Cmd_disconnessione", "Disconnetti", {280, 12, 125, 37}, QColor(255, 0, 0)},
      {"Cmd_prog_disconnetti", "Programma e disconnetti", {8, 56, 125, 33}, QColor(128, 128, 255)},
      {"Cmd_salva_report", "Disconetti e salva configurazione", {144, 56, 125, 33}, yellow},
      {"Cmd_open_report", "  Apri  configurazione", {280, 56, 125, 33}, yellow},
      {"Cmd_change_pw", "Cambia password", {8, 56, 125, 29}, yellow},
      {"Cmd_dati_base", "Gestione rete", {144, 56, 125, 29}, yellow},
      {"Cmd_reset", "Reset errore", {440, 544, 125, 25}, QColor()},
      {"Cmd_uscita", "Uscita", {576, 544, 125, 25}, QColor(255, 128, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* b = find<QPushButton>(c.name);
    // ASSERT_NE ends the test at the first missing button, so the checks below never dereference a
    // null pointer.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), q(c.caption));
    // Geometry is relative to the parent, so buttons in different frames may share coordinates:
    // Cmd_prog_disconnetti and Cmd_change_pw both sit at (8, 56).
    EXPECT_EQ(b->geometry(), c.place);
    EXPECT_TRUE(b->font().bold() && b->font().italic());
    EXPECT_EQ(b->font().family(), q("Arial"));
    if (c.face.isValid()) {
      // Only the Button role of the Active colour group is compared.
      EXPECT_EQ(b->palette().color(QPalette::Active, QPalette::Button), c.face);
    }
  }
  EXPECT_FALSE(find<QPushButton>("Cmd_salva_report")->isEnabled()) << "disabled at design";
}

TEST_F(Windows, EveryConfigurationControlHasItsNameAndStartingState) {
  start();
  // Text boxes start empty; lists show their design texts with no row; pairs have neither set.
  for (const char* name :
       {"Txt_rx1", "Txt_tx1", "Txt_rx2", "Txt_tx2", "Txt_codice_rep", "Txt_cod_periferica",
        "Txt_rit_aggancio", "Txt_tot_tentativi", "Txt_max_tentativi", "Txt_primo_perif_rip",
        "Txt_ultimo_perif_rip", "Txt_uscita1", "Txt_uscita2", "Txt_uscita3", "Txt_uscita4", "Text5",
        "Txt_indice_can_princ", "Text_f_ing2", "Txt_codice_errore"}) {
    auto* t = find<QLineEdit>(name);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(), QString()) << name;
  }
  const std::pair<const char*, const char*> lists[] = {
      {"Cmb_protocollo", "Non selezionato"}, {"Cmb_cod_rete_centrale", "Non trovato"},
      {"Cmb_cod_rete_perif", "Non associato"}, {"Cmb_dir_toni", "Dir/Toni"},
      {"Cmb_com", "com 1"}, {"Cmb_uscita1", ""}, {"Cmb_uscita4", ""}, {"Cmb_in0", ""},
      {"Cmb_in7", ""}};
  for (auto [name, text] : lists) {
    auto* c = find<QComboBox>(name);
    ASSERT_NE(c, nullptr);
    // An index of -1 alongside a non-empty current text is possible only because the lists are
    // editable: the shown text lives in the edit field, apart from any row.
    EXPECT_EQ(c->currentIndex(), -1) << name << ": filled at start-up, still no row";
    EXPECT_EQ(c->currentText(), q(text)) << name;
    EXPECT_TRUE(c->isEditable()) << name;
  }
  // Cmb_com has eight rows, yet its shown "com 1" still selects none of them.
  EXPECT_EQ(find<QComboBox>("Cmb_com")->count(), 8);
  EXPECT_EQ(find<QComboBox>("Cmb_in3")->itemText(1), q("Stato"));
  EXPECT_EQ(find<QComboBox>("Cmb_uscita2")->itemText(1), q("Monost."));
  for (const char* name :
       {"Opt_rep_attivata", "Opt_rep_disattivata", "Opt_out7_attivata", "Opt_out7_disattivata",
        "Opt_riduzione_abilitata", "Opt_riduzione_disabilitata", "Opt_tx_doppio_abilitata",
        "Opt_tx_doppio_disabilitata", "Opt_tx_mancanza_rete_abilitata",
        "Opt_tx_mancanza_rete_disabilitata"}) {
    auto* o = find<QRadioButton>(name);
    ASSERT_NE(o, nullptr);
    // Both buttons of every option pair start unchecked.
    EXPECT_FALSE(o->isChecked()) << name;
  }
  const std::pair<const char*, const char*> tips[] = {
      {"Check1", "Esclude Echo su spontanea e att.uscite su protocollo DWQ-Meridan-kzt61"},
      {"Check2", "Abilita la Connessione con i vecchi Config (V 1.2 - V 1.3)"},
      {"Chk_load_conf", "Carica i Dati da Periferica o da File"},
      {"Text5", "0 - 60 Minuti"},
      {"Txt_primo_perif_rip", "1° Gruppo"},
      {"Txt_ultimo_perif_rip", "1° Gruppo"},
      {"Text_f_ing2", "1 - 15 Secondi   Filtraggio ing 2"}};
  for (auto [name, tip] : tips) {
    // The entries mix line edits and check boxes, so the lookup uses the common QWidget class.
    auto* w = find<QWidget>(name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->toolTip(), q(tip)) << name;
  }
  // Chk_load_conf is the one check box here that starts checked.
  EXPECT_TRUE(find<QCheckBox>("Chk_load_conf")->isChecked());
  EXPECT_FALSE(find<QCheckBox>("Check1")->isChecked());
  const std::pair<const char*, const char*> labels[] = {
      {"Lbl_stato", "non connessa"}, {"Lbl_tipo_periferica", "  ---"},
      {"Lbl_range_periferica", "---"}, {"Lbl_min_range", "1 -"},
      {"Lbl_cod_rep_mono", "Codice Rep. mono."}};
  for (auto [name, text] : labels) {
    auto* l = find<QLabel>(name);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->text(), q(text)) << name;
  }
  // The status label starts red; the model-change test turns it green.
  EXPECT_EQ(find<QLabel>("Lbl_stato")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(find<QGroupBox>("Frm_req_ch2")->title(), q("Frequenze Ch2"));
  EXPECT_EQ(find<QGroupBox>("Frm_indice_princ")->title(), q("Indice ch principale"));
  EXPECT_EQ(find<QGroupBox>("Frm_setup")->title(), q("Setup"));
}

// Fills a group-box style option with the box's title, alignment, a one-pixel line and both frame
// and label sub-controls, then asks the box's style for one part's rectangle in the box's own
// coordinates.
QRect frame_part(const QGroupBox* g, QStyle::SubControl part) {
  QStyleOptionGroupBox o;
  o.initFrom(g);
  o.text = g->title();
  o.textAlignment = g->alignment();
  o.lineWidth = 1;
  o.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  return g->style()->subControlRect(QStyle::CC_GroupBox, &o, part, g);
}

// A frame's border runs through its caption, so a frame placed just under its parent's caption
// lies inside the parent's border instead of across it.
TEST_F(Windows, FrameBordersRunThroughTheirCaptions) {
  start();
  for (QGroupBox* g : face->main_window().findChildren<QGroupBox*>()) {
    // A frame without a title has no caption for its border to cross.
    if (g->title().isEmpty()) continue;
    SCOPED_TRACE(g->title().toStdString());
    const QRect border = frame_part(g, QStyle::SC_GroupBoxFrame);
    const QRect caption = frame_part(g, QStyle::SC_GroupBoxLabel);
    // A border top strictly between the caption's top and bottom means the line runs through the
    // caption.
    EXPECT_GT(border.top(), caption.top());
    EXPECT_LT(border.top(), caption.bottom());
  }
  auto* setup = find<QGroupBox>("Frm_setup");
  auto* conn = find<QGroupBox>("Frm_connessione");
  // The frame's geometry is in its parent's coordinates, the same ones the parent's border
  // rectangle uses, so it must start below that border line; Lbl_stato is checked the same way
  // inside Frm_connessione.
  EXPECT_GT(conn->geometry().top(), frame_part(setup, QStyle::SC_GroupBoxFrame).top());
  EXPECT_GT(find<QLabel>("Lbl_stato")->geometry().top(),
            frame_part(conn, QStyle::SC_GroupBoxFrame).top());
}

// Everything a person can operate is reachable with Tab, once, and is named for assistive
// technology by what the person sees beside it.
TEST_F(Windows, EveryInputIsInTheTabChainWithAnAccessibleName) {
  start();
  MainWindow& w = face->main_window();
  std::set<QWidget*> inputs;
  for (QWidget* c : w.findChildren<QWidget*>()) {
    // The edit field inside an editable list is skipped; the list itself is the input, otherwise
    // each list would be counted twice.
    if (qobject_cast<QLineEdit*>(c) && qobject_cast<QComboBox*>(c->parentWidget())) continue;
    // QAbstractButton covers push buttons, option buttons and check boxes alike.
    if (qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
        qobject_cast<QAbstractButton*>(c))
      inputs.insert(c);
  }
  std::set<QString> names;
  for (QWidget* c : inputs) {
    auto* button = qobject_cast<QAbstractButton*>(c);
    QString name = c->accessibleName();
    if (name.isEmpty() && button) name = button->text();  // a button is heard by its caption
    EXPECT_FALSE(name.trimmed().isEmpty()) << c->objectName().toStdString();
    // A second input heard by the same name fails its insert into the set.
    EXPECT_TRUE(names.insert(name).second) << "two inputs heard as " << name.toStdString();
    // Only the Tab bit of the focus policy is tested; a strong focus policy includes it.
    EXPECT_NE(c->focusPolicy() & Qt::TabFocus, 0) << c->objectName().toStdString();
  }
  // A frequency field is named by its frame's caption plus its column, as a listener would hear
  // it.
  EXPECT_EQ(find<QLineEdit>("Txt_rx1")->accessibleName(), q("Frequenze Ch1 RX"));
  EXPECT_EQ(find<QLineEdit>("Txt_rx2")->accessibleName(), q("Frequenze Ch2 RX"));

  // Walking the focus chain from the first field visits every input before coming back.
  std::set<QWidget*> seen;
  QWidget* first = find<QLineEdit>("Txt_rx1");
  QWidget* at = first;
  // The 500-step bound ends the walk even if the chain never comes back to the first field.
  for (int step = 0; step < 500; ++step) {
    if (inputs.count(at)) seen.insert(at);
    // A list takes the focus through its edit field.
    if (QWidget* p = at->parentWidget(); p && inputs.count(p)) seen.insert(p);
    at = at->nextInFocusChain();
    // Stopping on the return to the first field visits each widget of the cycle once; an input
    // never reached leaves seen smaller than inputs.
    if (at == first) break;
  }
  EXPECT_EQ(seen.size(), inputs.size());
}

TEST_F(Windows, SplashOkShowsTheMainWindowAndTheSplashIsGone) {
  start();
  ASSERT_NE(face->splash(), nullptr);
  SplashWindow& s = *face->splash();
  EXPECT_TRUE(s.isVisible());
  EXPECT_EQ(s.windowTitle(), q("VELTRANIS Q - QX"));
  EXPECT_EQ(s.size(), QSize(702, 550));
  const std::pair<const char*, const char*> texts[] = {
      {"Label1", "Configuratore VELTRANIS"}, {"Label2", "Version \"1.0.8\""},
      {"Label3", "Micro Ver.1.6B"}, {"Label4", "for \"Windows 9x,2000,XP °\""}};
  for (auto [name, text] : texts) {
    auto* l = s.findChild<QLabel*>(q(name));
    ASSERT_NE(l, nullptr) << name;
    EXPECT_EQ(l->text(), q(text));
  }
  ASSERT_NE(s.findChild<QLabel*>(q("Image2")), nullptr);
  EXPECT_FALSE(s.findChild<QLabel*>(q("Image2"))->pixmap().isNull());
  auto* ok = s.findChild<QPushButton*>(q("Cmd_OK"));
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(face->main_window().isVisible());

  // A QPointer turns null once its object is deleted, which tells destruction apart from hiding.
  QPointer<SplashWindow> gone(&s);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_TRUE(face->main_window().isVisible());
  // The face forgets the splash right after the click, before the object itself is gone.
  EXPECT_EQ(face->splash(), nullptr);
  // A deletion posted as a DeferredDelete event runs here instead of waiting for the event loop,
  // so the pointer check below can see it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(gone.isNull()) << "the splash is destroyed, not hidden";
  // The form's own splash model is cleared as well.
  EXPECT_FALSE(form->splash.has_value());
}

// Typed text is text, never a row: not with Enter, not on leaving the field, not when it equals
// an item in another case, and not when it equals an item exactly.
TEST_F(Windows, TypingIntoAListLeavesNoRowSelected) {
  start_shown();
  auto* list = find<QComboBox>("Cmb_uscita1");
  // The model for the widget numbered 1 is element 0 of Cmb_uscita.
  ComboBox& model = form->w.Cmb_uscita[0];
  // "monost." differs from row 1, "Monost.", only in case, and "Mon" is its prefix, the kind of
  // text a completer would finish into a row.
  for (const char* text : {"Bistabile", "monost.", "Mon"}) {
    SCOPED_TRACE(text);
    // Each round starts with row 1 selected in both model and widget, so a -1 afterwards proves
    // that typing cleared it.
    model.select(1);
    face->refresh();
    ASSERT_EQ(list->currentIndex(), 1);
    list->setFocus();
    // Selecting all first makes the typed text replace the shown text instead of adding to it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), q(text));
    // The model follows while the keys are typed, before Enter is pressed.
    EXPECT_EQ(model.list_index(), -1);
    EXPECT_EQ(model.text(), text);
    // Enter and leaving the field are the two moments an editable list could turn its text into a
    // row; both are checked.
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    find<QLineEdit>("Txt_rx1")->setFocus();  // leave the field
    EXPECT_EQ(model.list_index(), -1);
    EXPECT_EQ(model.text(), text);
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), q(text));
  }
}

TEST_F(Windows, ChoosingFromAListSelectsTheRowInTheModel) {
  start_shown();
  auto* list = find<QComboBox>("Cmb_in2");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);  // the next row of a closed list
  // The first Down from no row lands on row 0, the second on row 1; each step reaches the model
  // through user handling.
  EXPECT_EQ(form->w.Cmb_in[2].list_index(), 0);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(form->w.Cmb_in[2].list_index(), 1);
  EXPECT_EQ(form->w.Cmb_in[2].text(), "Stato");
}

// Rows added from code into an empty list leave no row selected, as the model says.
TEST_F(Windows, AListFilledFromCodeShowsNoRowAndItsOwnText) {
  start_shown();
  auto* list = find<QComboBox>("Cmb_protocollo");
  // For "Q/QV" the list gets six rows, with "KZT 63" at row 4; set_text then sets the shown text
  // without choosing a row.
  form->w.fill_protocol_list("Q/QV");
  form->w.Cmb_protocollo.set_text("Non selezionato");
  face->refresh();
  EXPECT_EQ(list->count(), 6);
  EXPECT_EQ(list->itemText(4), q("KZT 63"));
  EXPECT_EQ(list->currentIndex(), -1);
  EXPECT_EQ(list->currentText(), q("Non selezionato"));
  // Selecting from code and refreshing shows row 2, "DWQ", as current.
  form->w.Cmb_protocollo.select(2);
  face->refresh();
  EXPECT_EQ(list->currentIndex(), 2);
  EXPECT_EQ(list->currentText(), q("DWQ"));
}

// Changes made from code reach the widgets and are not mistaken for user actions: the models
// stay exactly as code left them.
TEST_F(Windows, ModelChangesShowWithoutRunningUserHandling) {
  start_shown();
  link::MainControls& m = form->w;
  int centrale_changes = 0;
  // Wraps the list's existing change handler so its calls are counted while it still runs; zero
  // calls afterwards show that refreshing did not fire it.
  auto inner = m.Cmb_cod_rete_centrale.on_change;
  m.Cmb_cod_rete_centrale.on_change = [&] {
    ++centrale_changes;
    if (inner) inner();
  };
  // One change of each kind is made: text, background, enabled state, option pair, check box,
  // label, list row, frame and button.
  m.Txt_rx1.text = "160.125";
  m.Txt_rx1.back_colour = colours::yellow;
  m.Txt_tx2.enabled = false;
  // The checks below show the first button of the pair set and the second cleared.
  set_option(m.Opt_rep_attivata, m.Opt_rep_disattivata);
  m.Check1.value = 1;
  m.Lbl_stato = {"attiva", colours::green, true, true};
  m.Cmb_dir_toni.select(1);
  m.Frm_req_ch2.enabled = false;
  m.cmd_programma.enabled = false;
  // A single refresh carries every change above to the widgets.
  face->refresh();

  // user_actions counts runs of user handling; showing model changes must not add any.
  EXPECT_EQ(user_actions, 0);
  EXPECT_EQ(centrale_changes, 0);
  EXPECT_EQ(find<QLineEdit>("Txt_rx1")->text(), q("160.125"));
  // colours::yellow shows as (255, 255, 0) in the Base role, and colours::green as (0, 192, 0)
  // below.
  EXPECT_EQ(find<QLineEdit>("Txt_rx1")->palette().color(QPalette::Base), QColor(255, 255, 0));
  EXPECT_FALSE(find<QLineEdit>("Txt_tx2")->isEnabled());
  EXPECT_TRUE(find<QRadioButton>("Opt_rep_attivata")->isChecked());
  EXPECT_FALSE(find<QRadioButton>("Opt_rep_disattivata")->isChecked());
  EXPECT_TRUE(find<QCheckBox>("Check1")->isChecked());
  EXPECT_EQ(find<QLabel>("Lbl_stato")->text(), q("attiva"));
  EXPECT_EQ(find<QLabel>("Lbl_stato")->palette().color(QPalette::WindowText), QColor(0, 192, 0));
  EXPECT_EQ(find<QComboBox>("Cmb_dir_toni")->currentText(), q("Ripetuto"));
  EXPECT_FALSE(find<QGroupBox>("Frm_req_ch2")->isEnabled());
  EXPECT_FALSE(find<QPushButton>("cmd_programma")->isEnabled());
  // The model keeps row 1 after the widget shows it: the widget's own change did not write back.
  EXPECT_EQ(m.Cmb_dir_toni.list_index(), 1);

  // Back to neither option set, which a pair of exclusive buttons cannot show by itself.
  m.Opt_rep_attivata.value = false;
  m.Lbl_stato.visible = false;
  face->refresh();
  EXPECT_FALSE(find<QRadioButton>("Opt_rep_attivata")->isChecked());
  EXPECT_FALSE(find<QRadioButton>("Opt_rep_disattivata")->isChecked());
  // Clearing visible hides the label.
  EXPECT_FALSE(find<QLabel>("Lbl_stato")->isVisible());
  EXPECT_EQ(user_actions, 0);
}

TEST_F(Windows, UserEditsReachTheModels) {
  start_shown();
  link::MainControls& m = form->w;
  // The typed digits reach the model text as they are typed, without Enter.
  QTest::keyClicks(find<QLineEdit>("Txt_cod_periferica"), q("123"));
  EXPECT_EQ(m.Txt_cod_periferica.text, "123");
  // Clicking one button of a pair sets it and clears its partner in the model, both ways round.
  QTest::mouseClick(find<QRadioButton>("Opt_tx_doppio_abilitata"), Qt::LeftButton);
  EXPECT_TRUE(m.Opt_tx_doppio_abilitata.value);
  EXPECT_FALSE(m.Opt_tx_doppio_disabilitata.value);
  QTest::mouseClick(find<QRadioButton>("Opt_tx_doppio_disabilitata"), Qt::LeftButton);
  EXPECT_FALSE(m.Opt_tx_doppio_abilitata.value);
  EXPECT_TRUE(m.Opt_tx_doppio_disabilitata.value);
  QTest::mouseClick(find<QCheckBox>("Check2"), Qt::LeftButton);
  // A checked box is stored as the value 1.
  EXPECT_EQ(m.Check2.value, 1);
  // At least, not exactly, four: the three typed keys and the clicks may each count as an action.
  EXPECT_GE(user_actions, 4);
}

// Enter and Space both press the focused button.
TEST_F(Windows, EnterAndSpacePressButtons) {
  start_shown();
  auto* reset = find<QPushButton>("Cmd_reset");
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
    // The error text is set to "E12" before each key, so "Nessuno" afterwards proves that this
    // round's press ran the reset.
    form->w.Txt_codice_errore.text = "E12";
    face->refresh();
    reset->setFocus();
    QTest::keyClick(reset, key);
    EXPECT_EQ(find<QLineEdit>("Txt_codice_errore")->text(), q("Nessuno")) << key;
  }
}

TEST_F(Windows, NoticeShowsAndHidesAfterThreeSeconds) {
  write_password("segreto");  // no start-up notice about a missing password
  start_shown();
  MessageWindow& mess = face->message_window();
  EXPECT_FALSE(mess.isVisible());
  // Programming while disconnected raises the notice "Periferica non connessa".
  QTest::mouseClick(find<QPushButton>("cmd_programma"), Qt::LeftButton);
  EXPECT_TRUE(mess.isVisible());
  EXPECT_EQ(mess.windowTitle(), q("Nota:"));
  EXPECT_EQ(mess.size(), QSize(644, 45));
  auto* text = mess.findChild<QLabel*>(q("Lbl_mess"));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), q("Periferica non connessa"));
  // On the virtual clock the notice is still up at 2999 ms and gone at 3000 ms: first in the model
  // frame, then in its window.
  clock.run_for(2999);
  EXPECT_TRUE(mess.isVisible());
  clock.run_for(1);
  EXPECT_FALSE(form->Frm_mess.visible());
  EXPECT_FALSE(mess.isVisible());
}

// The given places are the client areas': the window manager's frame lies around them.
TEST_F(Windows, EveryWindowsClientAreaIsAtItsPlace) {
  write_password("segreto");
  start();
  ASSERT_NE(face->splash(), nullptr);
  // The splash's client area is placed before the main window is ever shown.
  EXPECT_EQ(face->splash()->geometry(), QRect(142, 105, 702, 550));
  start_shown();
  // A message and the popup are raised so all three windows can be placed together.
  form->my_message("mess");
  form->Form_ok.show();
  const std::pair<QWidget*, QRect> places[] = {
      {&face->main_window(), {156, 77, 709, 573}},
      {&face->message_window(), {157, 410, 644, 45}},
      {&face->popup(), {320, 387, 290, 48}},
  };
  for (auto [window, place] : places) {
    ASSERT_TRUE(window->isVisible()) << window->objectName().toStdString();
    // A top-level widget's geometry excludes the window manager's frame, so these are client-area
    // places.
    EXPECT_EQ(window->geometry(), place) << window->objectName().toStdString();
  }
}

TEST_F(Windows, PopupFollowsItsModel) {
  start_shown();
  PopupWindow& popup = face->popup();
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(popup.size(), QSize(290, 48));
  // Showing the model shows the window at once, without a refresh; hiding works the same way.
  form->Form_ok.show();
  EXPECT_TRUE(popup.isVisible());
  auto* text = popup.findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), q("Programmazione OK !"));
  EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(0, 255, 0));
  form->Form_ok.hide();
  EXPECT_FALSE(popup.isVisible());
}

TEST_F(Windows, GestioneReteAsksForThePassword) {
  write_password("segreto");
  start_shown();
  auto* gestione = find<QPushButton>("Cmd_dati_base");

  // typed is the answer given to the password prompt; "Segreto" differs from the stored password
  // only in case, so the comparison is case-sensitive.
  typed = "Segreto";
  QTest::mouseClick(gestione, Qt::LeftButton);
  // prompts records every prompt's text; exactly one was asked.
  EXPECT_EQ(prompts, std::vector<std::string>{"Inserisci la password"});
  EXPECT_TRUE(face->message_window().isVisible());
  EXPECT_EQ(face->message_window().findChild<QLabel*>(q("Lbl_mess"))->text(),
            q("Password errata !"));
  // The editor may not exist yet, or may exist hidden; either passes.
  EXPECT_TRUE(face->editor() == nullptr || !face->editor()->isVisible());

  typed = "segreto";
  QTest::mouseClick(gestione, Qt::LeftButton);
  ASSERT_NE(face->editor(), nullptr);
  EXPECT_TRUE(face->editor()->isVisible());
  EXPECT_EQ(face->editor()->windowTitle(), q("Dati di base"));
  EXPECT_EQ(face->editor()->size(), QSize(621, 497));
}

TEST_F(Windows, EditorOkWritesDataNetAndHides) {
  start_shown();
  typed = "";  // no password file: the empty password
  QTest::mouseClick(find<QPushButton>("Cmd_dati_base"), Qt::LeftButton);
  ASSERT_NE(face->editor(), nullptr);
  EditorWindow& ed = *face->editor();
  ASSERT_TRUE(ed.isVisible());
  auto* name = ed.findChild<QLineEdit*>(q("Txt_c0"));
  auto* code = ed.findChild<QLineEdit*>(q("txt_c_c0"));
  auto* perif = ed.findChild<QLineEdit*>(q("Txt_r3"));
  ASSERT_TRUE(name && code && perif);
  // Station names are right-aligned, matching how they are written to the file.
  EXPECT_EQ(name->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  QTest::keyClicks(name, q("  Roma"));
  QTest::keyClicks(code, q("4321"));
  QTest::keyClicks(perif, q("Ostia"));
  // The editor starts on central station 0.
  ASSERT_TRUE(ed.findChild<QRadioButton*>(q("Opt_c0"))->isChecked());

  // Another central station stores the right-hand boxes into the one shown until then.
  QTest::mouseClick(ed.findChild<QRadioButton*>(q("Opt_c4")), Qt::LeftButton);
  EXPECT_TRUE(form->directory.editor().Opt_c[4].value);
  // Station 4's field shows twenty blanks, the full width of an empty name.
  EXPECT_EQ(perif->text(), QString(20, QLatin1Char(' ')));
  QTest::mouseClick(ed.findChild<QRadioButton*>(q("Opt_c0")), Qt::LeftButton);
  EXPECT_EQ(perif->text().trimmed(), q("Ostia"));

  QTest::mouseClick(ed.findChild<QPushButton*>(q("cmd_ok")), Qt::LeftButton);
  EXPECT_FALSE(ed.isVisible());
  const std::string file = testing_support::read_file(folder / "data.net");
  // Names take 20 characters, right-aligned: both "  Roma" and "Roma" end up as sixteen blanks
  // plus Roma, and Ostia as fifteen blanks plus five letters. The code "4321" is stored as five
  // characters, "4321 ".
  EXPECT_EQ(file.size(), 10395u);
  EXPECT_NE(file.find("\"                Roma\""), std::string::npos);
  EXPECT_NE(file.find("\"4321 \""), std::string::npos);
  EXPECT_NE(file.find("\"               Ostia\""), std::string::npos);
  // "OK" emptied both selectors of the main window.
  EXPECT_EQ(find<QComboBox>("Cmb_cod_rete_centrale")->count(), 0);
  EXPECT_EQ(find<QComboBox>("Cmb_cod_rete_perif")->count(), 0);
}

TEST_F(Windows, UscitaAndACloseRequestEndTheProgram) {
  for (bool by_window_manager : {false, true}) {
    SCOPED_TRACE(by_window_manager);
    // The face, the form and the exit counter are reset so that each round starts a fresh program.
    face.reset();
    form.reset();
    exits = 0;
    start_shown();
    // The message and the popup are raised so the end is seen to hide them too.
    form->my_message("avviso");
    form->Form_ok.show();
    ASSERT_TRUE(face->message_window().isVisible());
    if (by_window_manager) {
      // close() returns false because the close event is refused, yet the request still ends the
      // program once.
      EXPECT_FALSE(face->main_window().close()) << "the window itself never just closes";
    } else {
      QTest::mouseClick(find<QPushButton>("Cmd_uscita"), Qt::LeftButton);
    }
    // Each round asks to end the program exactly once, whichever way it was asked.
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(form->ended());
    EXPECT_FALSE(face->main_window().isVisible());
    EXPECT_FALSE(face->message_window().isVisible());
    EXPECT_FALSE(face->popup().isVisible());
  }
}

}  // namespace
}  // namespace vlt::qt

namespace vlt::qt {
namespace {

// data.net names are one byte per character; a widget must show those characters and give back
// the same bytes, or the fixed widths of the file break.
TEST_F(Windows, TextsKeepTheirBytesBetweenFilesAndWidgets) {
  netcodes::TabellaCodiciRete table;
  // Every central and station code is set to "0"; every other field keeps its default.
  for (auto& c : table.codici_centrali) c.codice = "0";
  for (auto& station : table.codici_periferiche)
    for (auto& p : station) p.codice = "0";
  // The name holds two bytes above 127, each one character in the file, fitted to the fixed name
  // width.
  table.codici_centrali[0] = {right_fit("Citt\xE0 di Forl\xEC", netcodes::LUNG_NOME), "7"};
  testing_support::write_file(folder / "data.net", netcodes::formato_data_net(table));
  // The exact file bytes are kept to compare after the editor's OK: equality means the round trip
  // through the widgets lost nothing.
  const std::string before = testing_support::read_file(folder / "data.net");
  start_shown();

  auto* central = find<QComboBox>("Cmb_cod_rete_centrale");
  ASSERT_GT(central->count(), 0);
  // The list shows each of those bytes as the matching accented character.
  EXPECT_EQ(central->itemText(0).trimmed(), QString::fromUtf8("Citt\u00E0 di Forl\u00EC"));

  // No password file is written here, so the empty password opens the editor.
  typed = "";
  QTest::mouseClick(find<QPushButton>("Cmd_dati_base"), Qt::LeftButton);
  ASSERT_NE(face->editor(), nullptr);
  EditorWindow& ed = *face->editor();
  EXPECT_EQ(ed.findChild<QLineEdit*>(q("Txt_c0"))->text().trimmed(),
            QString::fromUtf8("Citt\u00E0 di Forl\u00EC"));
  QTest::mouseClick(ed.findChild<QPushButton*>(q("cmd_ok")), Qt::LeftButton);
  EXPECT_TRUE(testing_support::read_file(folder / "data.net") == before);

  // The program's own texts take the same road.
  form->w.stato = "connessa";
  QTest::mouseClick(find<QPushButton>("cmd_connessione"), Qt::LeftButton);
  face->refresh();
  auto* shown = face->message_window().findChild<QLabel*>(q("Lbl_mess"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text(), QString::fromUtf8("Periferica gi\u00E0 connessa."));
}

}  // namespace
}  // namespace vlt::qt
