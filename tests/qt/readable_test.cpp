// What a person sees and hears of the windows: disabled controls drawn disabled, texts shown
// whole, notices in sight, and edits from any input reaching the models.

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "qt/accessibility.h"
#include "qt/look.h"
#include "qt/widgets.h"
#include "qt_program.h"

namespace vlt::qt {
namespace {

using testing_support::VirtualProgram;
using Readable = VirtualProgram;

[[maybe_unused]] QString q(const char* s) { return QString::fromUtf8(s); }

// A disabled control is drawn disabled, also on a coloured face: the caption greys, so the user
// sees which commands are offered.
TEST_F(Readable, DisabledControlsLookDisabled) {
  start_shown();
  for (QPushButton* b : face->main_window().findChildren<QPushButton*>()) {
    SCOPED_TRACE(b->objectName().toStdString());
    const QPalette pal = b->palette();
    EXPECT_NE(pal.color(QPalette::Disabled, QPalette::ButtonText),
              pal.color(QPalette::Active, QPalette::ButtonText));
    b->setEnabled(true);
    const QImage on = b->grab().toImage();
    b->setEnabled(false);
    EXPECT_NE(b->grab().toImage(), on);
  }

  link::MainControls& m = form->w;
  m.Lbl_stato.fore_colour = colours::green;
  m.Lbl_stato.enabled = false;
  m.Txt_rx1.back_colour = colours::yellow;
  m.Txt_rx1.enabled = false;
  face->refresh();
  const QPalette label = find<QLabel>("Lbl_stato")->palette();
  EXPECT_EQ(label.color(QPalette::Active, QPalette::WindowText), QColor(0, 192, 0));
  EXPECT_NE(label.color(QPalette::Disabled, QPalette::WindowText), QColor(0, 192, 0));
  const QPalette box = find<QLineEdit>("Txt_rx1")->palette();
  EXPECT_EQ(box.color(QPalette::Active, QPalette::Base), QColor(255, 255, 0));
  EXPECT_NE(box.color(QPalette::Disabled, QPalette::Base), QColor(255, 255, 0));
}

QAccessibleInterface* accessible(QWidget* w) { return QAccessible::queryAccessibleInterface(w); }

// What a screen reader, an on-screen keyboard or a test driver does reaches the models, as typing
// and clicking do: text set through the accessibility interface, options toggled through it, rows
// chosen without the list's own popup.
TEST_F(Readable, EditsThroughTheAccessibilityInterfaceReachTheModels) {
  start_shown();
  link::MainControls& m = form->w;
  QAccessibleEditableTextInterface* code = accessible(find<QLineEdit>("Txt_cod_periferica"))
                                               ->editableTextInterface();
  ASSERT_NE(code, nullptr);
  code->insertText(0, q("123"));
  EXPECT_EQ(m.Txt_cod_periferica.text, "123");
  code->replaceText(1, 3, q("9"));
  EXPECT_EQ(m.Txt_cod_periferica.text, "19");
  accessible(find<QLineEdit>("Txt_rx1"))->setText(QAccessible::Value, q("160.5"));
  EXPECT_EQ(m.Txt_rx1.text, "160.5");

  // A list's edit field: typed text, no row.
  auto* kind = find<QComboBox>("Cmb_uscita1");
  m.Cmb_uscita[0].select(1);
  face->refresh();
  accessible(kind->lineEdit())->editableTextInterface()->replaceText(0, 7, q("Mono"));
  EXPECT_EQ(m.Cmb_uscita[0].text(), "Mono");
  EXPECT_EQ(m.Cmb_uscita[0].list_index(), -1);
  // A row chosen by other means than the popup (a driver setting the index).
  kind->setCurrentIndex(1);
  EXPECT_EQ(m.Cmb_uscita[0].list_index(), 1);
  EXPECT_EQ(m.Cmb_uscita[0].text(), "Monost.");

  for (const char* name : {"Opt_tx_doppio_abilitata", "Check2"}) {
    SCOPED_TRACE(name);
    QAccessibleActionInterface* act = accessible(find<QWidget>(name))->actionInterface();
    ASSERT_NE(act, nullptr);
    ASSERT_TRUE(act->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    act->doAction(QAccessibleActionInterface::toggleAction());
  }
  EXPECT_TRUE(m.Opt_tx_doppio_abilitata.value);
  EXPECT_FALSE(m.Opt_tx_doppio_disabilitata.value);
  EXPECT_EQ(m.Check2.value, 1);
  accessible(find<QWidget>("Check2"))->actionInterface()->doAction(
      QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(m.Check2.value, 0);

  // A row the user chooses runs the list's Click once, and a row chosen again runs it again.
  int clicks = 0;
  ComboBox& central = m.Cmb_cod_rete_centrale;
  central.on_click = [&clicks] { ++clicks; };
  central.on_change = nullptr;
  central.set_enabled(true);
  face->refresh();
  auto* central_list = find<QComboBox>("Cmb_cod_rete_centrale");
  central_list->setFocus();
  QTest::keyClick(central_list, Qt::Key_Down);
  EXPECT_EQ(central.list_index(), 0);
  EXPECT_EQ(clicks, 1);
  emit central_list->activated(0);  // the popup's row under the mouse, chosen again
  EXPECT_EQ(clicks, 2);

  // The refresh still writes without being taken for the user.
  const int before = user_actions;
  m.Txt_rx1.text = "170";
  m.Cmb_uscita[0].select(0);
  m.Check2.value = 1;
  m.Cmb_protocollo.clear();
  face->refresh();
  m.fill_protocol_list("QX");  // as a file opened or a record read refills it
  m.Cmb_protocollo.select(3);
  face->refresh();
  EXPECT_EQ(user_actions, before);
  EXPECT_EQ(m.Cmb_protocollo.list_index(), 3);
  EXPECT_EQ(find<QComboBox>("Cmb_protocollo")->currentText(), q("KZT 62"));
  EXPECT_EQ(find<QLineEdit>("Txt_rx1")->text(), q("170"));
  EXPECT_EQ(kind->currentText(), q("Bistabile"));
}

}  // namespace
}  // namespace vlt::qt

namespace vlt::qt {
namespace {
QString heard(QWidget* w) { return accessible(w)->text(QAccessible::Name); }

// Every control the keyboard reaches is heard by the label beside it, or by its frame's caption
// where it has none; where one label serves several controls (RX, S, Attivata), the frame's caption
// comes first, so that no two controls sound alike. A list is heard by its label, not its text.
TEST_F(Readable, EveryFocusableControlIsHeardByItsLabel) {
  start_shown();
  const std::map<QString, QString> names = {
      {"Cmb_protocollo", "Protocollo"},
      {"Txt_rx1", "Frequenze Ch1 RX"},
      {"Txt_tx1", "Frequenze Ch1 TX"},
      {"Txt_rx2", "Frequenze Ch2 RX"},
      {"Txt_tx2", "Frequenze Ch2 TX"},
      {"Txt_cod_periferica", "Periferica Codice"},
      {"Opt_rep_attivata", "Funzione Rep. Attivata"},
      {"Opt_rep_disattivata", "Funzione Rep. Disattivata"},
      {"Txt_codice_rep", "Codice Rep. mono."},
      {"Opt_out7_attivata", "Out 7 su NO-risposta Attivata"},
      {"Opt_out7_disattivata", "Out 7 su NO-risposta Disattivata"},
      {"Txt_rit_aggancio", "Ritardo aggancio rip. S"},
      {"Opt_riduzione_abilitata", "Tempi aggancio Riduzione abilitata"},
      {"Opt_riduzione_disabilitata", "Tempi aggancio Riduzione disabilitata"},
      {"Check1", "Eco Finale"},
      {"Opt_tx_doppio_abilitata", "TX su doppio Ch. Abilitata"},
      {"Opt_tx_doppio_disabilitata", "TX su doppio Ch. Disabilitata"},
      {"Txt_indice_can_princ", "Indice ch principale"},
      {"Opt_tx_mancanza_rete_abilitata", "TX per mancanza rete Abilitata"},
      {"Opt_tx_mancanza_rete_disabilitata", "TX per mancanza rete Disabilitata"},
      {"Text5", "TX per mancanza rete Min"},
      {"Cmb_cod_rete_centrale", "Cod. rete Centrale"},
      {"Cmb_cod_rete_perif", "Cod. rete Periferia"},
      {"Check2", "Config Old"},
      {"Cmb_dir_toni", "Collegamento con centrale"},
      {"Txt_primo_perif_rip", "Primo Perif. Rip"},
      {"Txt_ultimo_perif_rip", "Ultimo Perif. Rip"},
      {"Text_f_ing2", "Sec. Filtro ing2"},
      {"Txt_tot_tentativi", "TX num. tentativi Num. totale"},
      {"Txt_max_tentativi", "TX num. tentativi Max per Ch."},
      {"Cmb_uscita1", "Out 1"}, {"Txt_uscita1", "Out 1 S"},
      {"Cmb_uscita2", "Out 2"}, {"Txt_uscita2", "Out 2 S"},
      {"Cmb_uscita3", "Out 3"}, {"Txt_uscita3", "Out 3 S"},
      {"Cmb_uscita4", "Out 4"}, {"Txt_uscita4", "Out 4 S"},
      {"Cmb_in0", "In 1"}, {"Cmb_in1", "In 2"}, {"Cmb_in2", "In 3"}, {"Cmb_in3", "In 4"},
      {"Cmb_in4", "In 5"}, {"Cmb_in5", "In 6"}, {"Cmb_in6", "In 7"}, {"Cmb_in7", "In 8"},
      {"Chk_load_conf", "Carica dati da per."},
      {"cmd_connessione", "Connetti"},
      {"cmd_programma", "Programma"},
      {"Cmd_disconnessione", "Disconnetti"},
      {"Cmd_prog_disconnetti", "Programma e disconnetti"},
      {"Cmd_salva_report", "Disconetti e salva configurazione"},
      {"Cmd_open_report", "  Apri  configurazione"},
      {"Cmb_com", "Porta"},
      {"Cmd_change_pw", "Cambia password"},
      {"Cmd_dati_base", "Gestione rete"},
      {"Txt_codice_errore", "Codici di errore"},
      {"Cmd_reset", "Reset errore"},
      {"Cmd_uscita", "Uscita"},
  };
  // The lists show texts of their own, which must not become their names.
  form->w.Cmb_com.set_text("com 3");
  form->w.Cmb_uscita[0].select(1);
  form->w.Cmb_dir_toni.select(1);
  face->refresh();
  std::set<QString> seen;
  for (QWidget* w : face->main_window().findChildren<QWidget*>()) {
    if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(&face->main_window())) continue;
    // A list's edit field takes the keys for its list, and is heard as the list.
    if (auto* list = qobject_cast<QComboBox*>(w->parentWidget()); list && w == list->lineEdit()) {
      EXPECT_EQ(heard(w), heard(list)) << list->objectName().toStdString();
      continue;
    }
    const QString name = w->objectName();
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(names.count(name)) << "a focusable control missing from the table";
    EXPECT_EQ(heard(w), names.at(name));
    seen.insert(name);
  }
  EXPECT_EQ(seen.size(), names.size());
  EXPECT_EQ(accessible(find<QComboBox>("Cmb_com"))->text(QAccessible::Value), q("com 3"));
  EXPECT_EQ(accessible(find<QComboBox>("Cmb_com"))->role(), QAccessible::ComboBox);

  // A frame is heard by its own caption, also inside another frame.
  EXPECT_EQ(heard(find<QWidget>("Frm_connessione")), q("Connessione"));
  EXPECT_EQ(heard(find<QWidget>("Frm_req_ch2")), q("Frequenze Ch2"));
}

// The message window and the popup are announced when they show, and a new notice in a window
// that already shows is announced again; none takes the keyboard focus.
TEST_F(Readable, NoticesAreAnnouncedWithoutTakingTheFocus) {
  write_password("segreto");
  start_shown();
  std::vector<QWidget*> heard_alerts;
  announce_listener() = [&heard_alerts](QWidget* w) { heard_alerts.push_back(w); };
  struct Unlisten {
    ~Unlisten() { announce_listener() = nullptr; }
  } unlisten;
  const auto alerts_for = [&heard_alerts](QWidget* w) {
    return std::count(heard_alerts.begin(), heard_alerts.end(), w);
  };
  auto* field = find<QLineEdit>("Txt_rx1");
  field->setFocus();

  form->my_message("Ricevuto NAK");
  MessageWindow& mess = face->message_window();
  EXPECT_TRUE(mess.isVisible());
  EXPECT_EQ(alerts_for(&mess), 1);
  form->my_message("Programmazione non avvenuta.");
  EXPECT_EQ(alerts_for(&mess), 2);
  form->Form_ok.show();
  EXPECT_EQ(alerts_for(&face->popup()), 1);
  face->refresh();
  EXPECT_EQ(alerts_for(&mess) + alerts_for(&face->popup()), 3) << "nothing new, nothing heard";
  EXPECT_EQ(QApplication::focusWidget(), field);
  EXPECT_TRUE(face->main_window().isActiveWindow());

  for (QWidget* w : {static_cast<QWidget*>(&mess), static_cast<QWidget*>(&face->popup())}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_EQ(accessible(w)->role(), QAccessible::AlertMessage);
  }
  EXPECT_EQ(accessible(mess.findChild<QLabel*>(q("Lbl_mess")))->text(QAccessible::Name),
            q("Programmazione non avvenuta."));
}

// No notice can hide behind a minimised one: the message window and the popup are tool windows
// without minimise or maximise buttons; the splash and the main window ask for no button at all.
TEST_F(Readable, WindowsAskForNoButtonsTheyMustNotHave) {
  start();
  const Qt::WindowFlags buttons = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                                  Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowContextHelpButtonHint;
  ASSERT_NE(face->splash(), nullptr);
  for (QWidget* w : {static_cast<QWidget*>(face->splash()),
                     static_cast<QWidget*>(&face->main_window())}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_EQ(w->windowType(), Qt::Window);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(w->windowFlags() & buttons);
  }
  for (QWidget* w : {static_cast<QWidget*>(&face->message_window()),
                     static_cast<QWidget*>(&face->popup())}) {
    SCOPED_TRACE(w->objectName().toStdString());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::CustomizeWindowHint));
    EXPECT_FALSE(w->windowFlags() & buttons);
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
  }
  EXPECT_TRUE(face->message_window().windowFlags().testFlag(Qt::WindowTitleHint)) << "Nota:";
}

// The window manager keeps the notices over the main window, and one minimised there comes back
// whole with the next notice, not minimised with the main window along.
TEST_F(Readable, NoticesShowOverTheMainWindowAndNeverComeBackMinimised) {
  write_password("segreto");
  start_shown();
  for (QWidget* w : {static_cast<QWidget*>(&face->message_window()),
                     static_cast<QWidget*>(&face->popup())}) {
    SCOPED_TRACE(w->objectName().toStdString());
    ASSERT_NE(w->windowHandle(), nullptr);
    EXPECT_EQ(w->windowHandle()->transientParent(), face->main_window().windowHandle());
  }
  MessageWindow& mess = face->message_window();
  form->my_message("Ricevuto NAK");
  ASSERT_TRUE(mess.isVisible());
  mess.setWindowState(Qt::WindowMinimized);  // as the window manager's button does
  clock.run_for(3000);
  ASSERT_FALSE(mess.isVisible());
  form->my_message("Programmazione non avvenuta.");
  EXPECT_TRUE(mess.isVisible());
  EXPECT_FALSE(mess.windowState().testFlag(Qt::WindowMinimized));
}

// Any notice shows whole: a long one wraps inside the window, at blanks or, for a path with no
// blank, anywhere, and the window grows downward from its place; a short one brings it back.
TEST_F(Readable, LongNoticesShowWhole) {
  write_password("segreto");
  start_shown();
  MessageWindow& mess = face->message_window();
  auto* label = mess.findChild<WrapLabel*>(q("Lbl_mess"));
  ASSERT_NE(label, nullptr);
  QString words;
  while (words.size() < 200) words += q("Porta com 3 non trovata ");
  words.truncate(200);
  const QString path = q("Porta /dev/serial/by-id/") + QString(150, QLatin1Char('x')) +
                       q("-if00-port0 non trovata.");
  for (const QString& text : {words, path}) {
    SCOPED_TRACE(text.toStdString());
    form->my_message(to_model_text(text));
    ASSERT_TRUE(mess.isVisible());
    EXPECT_EQ(label->text(), text);
    EXPECT_GE(label->height(), label->text_height(label->width()));
    EXPECT_GT(label->height(), 2 * QFontMetrics(label->font()).height()) << "more than one line";
    EXPECT_TRUE(mess.rect().contains(label->geometry()));
    EXPECT_EQ(mess.geometry().topLeft(), QPoint(157, 410));
    EXPECT_EQ(mess.width(), 644);
    clock.run_for(3000);
  }
  form->my_message("Ricevuto NAK");
  EXPECT_EQ(mess.size(), QSize(644, 45));
}
}  // namespace
}  // namespace vlt::qt

namespace vlt::qt {
namespace {

// The width a text takes as drawn: its advance, or its ink where an italic leans past it.
int text_width(const QFont& font, const QString& text) {
  const QFontMetrics fm(font);
  return std::max(fm.horizontalAdvance(text), fm.boundingRect(text).right() + 1);
}

// Where a text box draws its text.
int text_room(const QLineEdit* e) {
  QStyleOptionFrame o;
  o.initFrom(e);
  o.rect = e->rect();
  o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
  const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
  const QMargins m = e->textMargins();
  return r.width() - m.left() - m.right() - 2 * 2 - 1;  // Qt's own margin each side, the cursor
}

// Every caption and list text of `window` measured against its control with the font metrics of
// the font it is drawn in. `also` holds the texts a control shows at other times.
std::vector<std::string> misfits(QWidget* window,
                                 const std::map<QString, std::vector<QString>>& also) {
  std::vector<std::string> out;
  const auto check = [&out](const QWidget* w, const QString& text, int need, int room) {
    if (need > room)
      out.push_back(w->objectName().toStdString() + " \"" + text.toStdString() + "\": needs " +
                    std::to_string(need) + " px, has " + std::to_string(room));
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    std::vector<QString> texts;
    if (auto it = also.find(w->objectName()); it != also.end()) texts = it->second;
    const QFontMetrics fm(w->font());
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      // The caption starts 6 px in and keeps as far from the right-hand corner.
      if (!g->title().isEmpty()) check(g, g->title(), 6 + text_width(g->font(), g->title()) + 6, g->width());
    } else if (auto* b = qobject_cast<FaceButton*>(w)) {
      QStyleOptionButton o;
      o.initFrom(b);
      const QRect area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &o, b);
      const QRect need = fm.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, b->text());
      check(b, b->text(), need.width(), area.width());
      check(b, b->text() + " (height)", need.height(), area.height());
    } else if (auto* c = qobject_cast<QAbstractButton*>(w)) {
      check(c, c->text(), c->sizeHint().width(), c->width());
      check(c, c->text() + " (height)", fm.height(), c->height());
    } else if (auto* list = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < list->count(); ++i) texts.push_back(list->itemText(i));
      texts.push_back(list->currentText());
      for (const QString& t : texts) check(list, t, text_width(list->font(), t), text_room(list->lineEdit()));
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
      if (qobject_cast<QComboBox*>(e->parentWidget())) continue;
      texts.push_back(e->text());
      for (const QString& t : texts) check(e, t, text_width(e->font(), t), text_room(e));
    } else if (auto* l = qobject_cast<QLabel*>(w); l && !qobject_cast<WrapLabel*>(l)) {
      if (!l->pixmap().isNull()) continue;
      texts.push_back(l->text());
      const QRect r = l->contentsRect();
      for (const QString& t : texts) {
        check(l, t, text_width(l->font(), t), r.width());
        check(l, t + " (height)", fm.height(), r.height());
      }
    }
  }
  return out;
}

// Every caption and list text of every window shows whole at 96 dpi with the windows' fonts.
TEST_F(Readable, EveryCaptionAndListTextFits) {
  write_password("segreto");
  start();
  ASSERT_NE(face->splash(), nullptr);
  const std::map<QString, std::vector<QString>> none;
  EXPECT_EQ(misfits(face->splash(), none), std::vector<std::string>{}) << "splash";
  start_shown();
  form->w.fill_protocol_list("Q/QV");  // its rows, whichever model
  const std::map<QString, std::vector<QString>> main_texts = {
      {"Lbl_stato", {q("non connessa"), q("non attiva"), q("in attesa..."), q("attiva"), q("programma")}},
      {"Lbl_tipo_periferica", {q("  ---"), q("QX"), q("Q/QV")}},
      {"Lbl_range_periferica", {q("---"), q("4095"), q("99999")}},
      {"Cmb_protocollo", {q("Non selezionato"), q("MERIDAN"), q("KZT 61"), q("DWQ"), q("KZT 62"), q("KZT 63"), q("RV 700")}},
      {"Cmb_cod_rete_centrale", {q("Non trovato"), q("non associato")}},
      {"Cmb_cod_rete_perif", {q("Non associato"), q("non associato")}},
      {"Txt_codice_errore", {q("Nessuno"), q("Errore per parametri non corretti"), q("Errore in fase di autodiagnosi"), q("Errore freq. di prova  TX")}},
  };
  face->refresh();
  EXPECT_EQ(misfits(&face->main_window(), main_texts), std::vector<std::string>{}) << "main window";
  form->my_message("mess");
  form->Form_ok.show();
  EXPECT_EQ(misfits(&face->popup(), none), std::vector<std::string>{}) << "popup";
  typed = "segreto";
  QTest::mouseClick(find<QPushButton>("Cmd_dati_base"), Qt::LeftButton);
  ASSERT_NE(face->editor(), nullptr);
  EXPECT_EQ(misfits(face->editor(), none), std::vector<std::string>{}) << "editor";

  // A caption is drawn as it is, its leading blanks included.
  auto* open = find<QPushButton>("Cmd_open_report");
  ASSERT_EQ(open->text(), q("  Apri  configurazione"));
  const QImage as_is = open->grab().toImage();
  open->setText(open->text().trimmed());
  EXPECT_NE(open->grab().toImage(), as_is);
}

}  // namespace
}  // namespace vlt::qt

namespace vlt::qt {
namespace {

// A first start (no veltr.net): the notice about the password shows with the main window, where
// "Cambia password" is, not over the splash.
TEST_F(Readable, FirstStartNoticeShowsWithTheMainWindow) {
  start();
  ASSERT_NE(face->splash(), nullptr);
  EXPECT_FALSE(face->message_window().isVisible());
  QTest::mouseClick(face->splash()->findChild<QPushButton*>(q("Cmd_OK")), Qt::LeftButton);
  EXPECT_TRUE(face->main_window().isVisible());
  ASSERT_TRUE(face->message_window().isVisible());
  EXPECT_EQ(face->message_window().findChild<QLabel*>(q("Lbl_mess"))->text(),
            to_qstring(netcodes::kPasswordDaImpostare));
}

}  // namespace
}  // namespace vlt::qt

namespace vlt::qt {
namespace {

// A double click on the splash's "OK": its second click lands on "Uscita", which lies under "OK",
// and is ignored; the program goes on with the main window shown. Later "Uscita" works as ever.
TEST_F(Readable, DoubleClickOnSplashOkOnlyOpensTheMainWindow) {
  write_password("segreto");
  start();
  ASSERT_NE(face->splash(), nullptr);
  auto* ok = face->splash()->findChild<QPushButton*>(q("Cmd_OK"));
  const QPoint at = ok->mapToGlobal(ok->rect().center());
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_TRUE(face->main_window().isVisible());
  auto* uscita = find<QPushButton>("Cmd_uscita");
  ASSERT_TRUE(uscita->rect().contains(uscita->mapFromGlobal(at))) << "under the splash's OK";
  QTest::mouseDClick(uscita, Qt::LeftButton, {}, uscita->mapFromGlobal(at));
  QTest::mousePress(uscita, Qt::LeftButton, {}, uscita->mapFromGlobal(at));
  QTest::qWait(QApplication::doubleClickInterval() + 200);  // held past the interval
  QTest::mouseRelease(uscita, Qt::LeftButton, {}, uscita->mapFromGlobal(at));
  EXPECT_FALSE(form->ended());
  EXPECT_EQ(exits, 0);
  EXPECT_TRUE(face->main_window().isVisible());

  QTest::mouseClick(uscita, Qt::LeftButton);
  EXPECT_TRUE(form->ended());
}

}  // namespace
}  // namespace vlt::qt

namespace vlt::qt {
namespace {

// The open list of each "Cod. rete" selector shows its longest name whole, however narrow its box.
TEST_F(Readable, NetworkCodeListsOpenWideEnoughForTheirNames) {
  start_shown();
  const std::string longest(20, 'M');  // as many of the widest letter as a name holds
  for (ComboBox* m : {&form->w.Cmb_cod_rete_centrale, &form->w.Cmb_cod_rete_perif}) {
    m->clear();
    m->add_item("Roma");
    m->add_item(longest);
    m->set_enabled(true);
  }
  face->refresh();
  for (const char* name : {"Cmb_cod_rete_centrale", "Cmb_cod_rete_perif"}) {
    SCOPED_TRACE(name);
    auto* list = find<QComboBox>(name);
    list->showPopup();
    QAbstractItemView* rows = list->view();
    ASSERT_TRUE(rows->isVisible());
    // What a row needs, its margins included, against what the open list shows of it.
    EXPECT_GE(rows->viewport()->width(), rows->sizeHintForColumn(0)) << "the name shows cut short";
    list->hidePopup();
  }
}

// The editor opened again by "Gestione rete" while the user has minimised it comes back in sight.
TEST_F(Readable, TheEditorOpenedAgainComesBackInSight) {
  write_password("segreto");
  start_shown();
  typed = "segreto";
  auto* gestione = find<QPushButton>("Cmd_dati_base");
  QTest::mouseClick(gestione, Qt::LeftButton);
  ASSERT_NE(face->editor(), nullptr);
  EditorWindow& editor = *face->editor();
  ASSERT_TRUE(editor.isVisible());
  editor.setWindowState(Qt::WindowMinimized);  // as the window manager does
  QTest::mouseClick(gestione, Qt::LeftButton);
  EXPECT_TRUE(editor.isVisible());
  EXPECT_FALSE(editor.windowState().testFlag(Qt::WindowMinimized));

  // Away and back: it does not come back minimised either.
  editor.setWindowState(Qt::WindowMinimized);
  QTest::mouseClick(editor.findChild<QPushButton*>(q("Cmd_annulla")), Qt::LeftButton);
  ASSERT_FALSE(editor.isVisible());
  QTest::mouseClick(gestione, Qt::LeftButton);
  EXPECT_TRUE(editor.isVisible());
  EXPECT_FALSE(editor.windowState().testFlag(Qt::WindowMinimized));
}

// A notice that replaces one still showing is in sight too: "Nota:" minimised meanwhile comes back,
// and so does the main window, which some window managers minimise along with it.
TEST_F(Readable, AReplacingNoticeIsInSight) {
  write_password("segreto");
  start_shown();
  MessageWindow& mess = face->message_window();
  form->my_message("Periferica non connessa");
  ASSERT_TRUE(mess.isVisible());
  mess.setWindowState(Qt::WindowMinimized);
  face->main_window().setWindowState(Qt::WindowMinimized);
  clock.run_for(1000);
  form->my_message("Ricevuto NAK");
  EXPECT_TRUE(mess.isVisible());
  EXPECT_FALSE(mess.windowState().testFlag(Qt::WindowMinimized));
  EXPECT_FALSE(face->main_window().windowState().testFlag(Qt::WindowMinimized));
  // The same notice again, from a second press of the same command.
  mess.setWindowState(Qt::WindowMinimized);
  clock.run_for(500);
  form->my_message("Ricevuto NAK");
  EXPECT_FALSE(mess.windowState().testFlag(Qt::WindowMinimized)) << "a repeated notice";
}

}  // namespace
}  // namespace vlt::qt
