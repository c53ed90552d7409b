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
  EXPECT_EQ(face->message_window().findChild<QLabel*>(q("Lbl_mess"))->text().toStdString(),
            "Salvataggio di " + (folder / "data.net").string() +
                " non avvenuto: il file non era stato letto, premere ANNULLA per leggerlo");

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

}  // namespace
}  // namespace vlt::qt
