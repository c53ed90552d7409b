// A technician's first start: no data.net, the editor opened and left with "ANNULLA", a whole
// table copied into the folder, the editor opened again and "OK" pressed after one edit. The
// table copied in survives, and the notice says how to read it.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "form/numbers.h"
#include "netcodes/table.h"
#include "qt_program.h"

namespace vlt::qt {
namespace {

using testing_support::VirtualProgram;
using EditorFile = VirtualProgram;

QString q(const char* s) { return QString::fromUtf8(s); }

netcodes::TabellaCodiciRete copied_table() {
  netcodes::TabellaCodiciRete t;
  for (std::size_t c = 0; c < netcodes::NUM_CENTRALI; ++c) {
    t.codici_centrali[c] = {right_fit("Centrale " + std::to_string(c), netcodes::LUNG_NOME),
                            std::to_string(100 + c)};
  }
  return t;
}

TEST_F(EditorFile, ATableCopiedInAfterTheEditorFoundNoneIsNotWrittenOver) {
  start_shown();
  typed = "";  // no password file: the empty password
  auto* gestione = find<QPushButton>("Cmd_dati_base");
  QTest::mouseClick(gestione, Qt::LeftButton);
  ASSERT_NE(face->editor(), nullptr);
  EditorWindow& ed = *face->editor();
  QTest::mouseClick(ed.findChild<QPushButton*>(q("Cmd_annulla")), Qt::LeftButton);
  ASSERT_FALSE(ed.isVisible());

  const std::string copied = netcodes::formato_data_net(copied_table());
  testing_support::write_file(folder / "data.net", copied);
  QTest::mouseClick(gestione, Qt::LeftButton);
  ASSERT_TRUE(ed.isVisible());
  auto* name = ed.findChild<QLineEdit*>(q("Txt_c0"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QString()) << "the editor still shows its empty copy";
  QTest::keyClicks(name, q("Roma"));
  QTest::mouseClick(ed.findChild<QPushButton*>(q("cmd_ok")), Qt::LeftButton);

  EXPECT_EQ(testing_support::read_file(folder / "data.net"), copied);
  EXPECT_TRUE(ed.isVisible());
  ASSERT_TRUE(face->message_window().isVisible());
  EXPECT_EQ(face->message_window().findChild<QLabel*>(q("Lbl_mess"))->text().toLatin1().toStdString(),
            "Salvataggio di " + (folder / "data.net").string() +
                " non avvenuto: il file \xE8 cambiato sul disco dopo la lettura; premere ANNULLA "
                "per rileggerlo (le modifiche non confermate andranno perse)");

  // "ANNULLA" reads the table; the edit made then is saved into it.
  QTest::mouseClick(ed.findChild<QPushButton*>(q("Cmd_annulla")), Qt::LeftButton);
  QTest::mouseClick(gestione, Qt::LeftButton);
  ASSERT_TRUE(ed.isVisible());
  EXPECT_EQ(ed.findChild<QLineEdit*>(q("Txt_c1"))->text().trimmed(), q("Centrale 1"));
  name->selectAll();
  QTest::keyClicks(name, q("Roma"));
  QTest::mouseClick(ed.findChild<QPushButton*>(q("cmd_ok")), Qt::LeftButton);
  EXPECT_FALSE(ed.isVisible());
  const std::string saved = testing_support::read_file(folder / "data.net");
  EXPECT_EQ(saved.substr(1, 20), right_fit("Roma", netcodes::LUNG_NOME));
  EXPECT_EQ(saved.substr(33 + 1, 20), right_fit("Centrale 1", netcodes::LUNG_NOME));
}

// What is left of a table (its first 5000 bytes, a copy cut short) is named at start-up and when
// the editor reads it, and the editor's "OK" leaves it byte for byte as it is.
TEST_F(EditorFile, WhatIsLeftOfATableIsNamedAtStartUpAndKeptByOk) {
  netcodes::TabellaCodiciRete t = copied_table();
  const std::string left = netcodes::formato_data_net(t).substr(0, 5000);
  testing_support::write_file(folder / "data.net", left);
  write_password("pw");
  typed = "pw";
  const std::string path = (folder / "data.net").string();
  const std::string named = "Impossibile leggere " + path +
                            ": 5000 byte invece di 10395; il file resta com'\xE8 finch\xE9 non "
                            "viene rinominato o rimosso";
  auto shown = [this] {
    return face->message_window().findChild<QLabel*>(q("Lbl_mess"))->text().toLatin1().toStdString();
  };
  start_shown();
  ASSERT_TRUE(face->message_window().isVisible());
  EXPECT_EQ(shown(), named);

  clock.run_for(3000);
  ASSERT_FALSE(face->message_window().isVisible());
  QTest::mouseClick(find<QPushButton>("Cmd_dati_base"), Qt::LeftButton);
  ASSERT_NE(face->editor(), nullptr);
  EditorWindow& ed = *face->editor();
  ASSERT_TRUE(ed.isVisible());
  ASSERT_TRUE(face->message_window().isVisible());
  EXPECT_EQ(shown(), named);

  auto* name = ed.findChild<QLineEdit*>(q("Txt_c0"));
  QTest::keyClicks(name, q("Roma"));
  QTest::mouseClick(ed.findChild<QPushButton*>(q("cmd_ok")), Qt::LeftButton);
  EXPECT_EQ(testing_support::read_file(folder / "data.net"), left);
  EXPECT_TRUE(ed.isVisible());
  EXPECT_EQ(shown(), "Salvataggio di " + path +
                         " non avvenuto: impossibile leggere il file (5000 byte invece di 10395); "
                         "rinominarlo o rimuoverlo per scriverne uno nuovo");
}

}  // namespace
}  // namespace vlt::qt
