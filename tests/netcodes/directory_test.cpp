/*
 * Tests the directory that joins the main window's two selectors, a password prompt and a notice
 * sink to the data.net table and its editor. Each test starts from a fixture that writes a sample
 * table and the password line for "pw" into a temporary folder, builds the Directory with a prompt
 * that pops scripted answers in order, reads the password and starts the selectors. The tests then
 * check that the editor is built hidden on first need and only once, that code look-ups read the
 * editor's boxes rather than the file, which rows are refused, the password gate, and how OK
 * empties the selectors.
 */
#include "netcodes/directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers.h"

namespace vlt::netcodes {
namespace {

using testing::sample_table;
using testing::TempFolder;
using testing::write_bytes;

struct DirectoryFixture : ::testing::Test {
  TempFolder dir;
  ComboBox centrale{"Non trovato"};
  ComboBox perif{"Non associato"};
  std::vector<std::string> answers;
  std::vector<std::string> notices;
  // Counts the on_editor_created calls, so a test can tell whether a look-up built a second
  // editor.
  int created = 0;
  std::unique_ptr<Directory> d;

  void SetUp() override {
    write_bytes(dir.file("data.net"), formato_data_net(sample_table()));
    write_bytes(dir.file("veltr.net"), riga_password(*codifica_password("pw")));
    PercorsiDirectory where;
    where.file_data = dir.file("data.net");
    where.file_password = dir.file("veltr.net");
    where.file_data_editor = [this] { return dir.file("data.net"); };
    d = std::make_unique<Directory>(
        centrale, perif,
        [this](const std::string&) {
          // Answers go out in the order scripted; once the list runs out, every further prompt
          // gets an empty answer.
          std::string a = answers.empty() ? "" : answers.front();
          if (!answers.empty()) answers.erase(answers.begin());
          return a;
        },
        [this](const std::string& m) { notices.push_back(m); }, where);
    d->on_editor_created = [this](Form_dati&) { ++created; };
    // The password must be read before the selectors start.
    EXPECT_TRUE(d->leggi_password());
    d->avvio_selettori();
  }
};

TEST_F(DirectoryFixture, DecoderLookUpCreatesTheEditorHiddenOnce) {
  EXPECT_FALSE(d->editor_esiste());
  EXPECT_EQ(d->editor_central_code_box(2), "1002");
  EXPECT_TRUE(d->editor_esiste());
  EXPECT_FALSE(d->editor().visible);
  EXPECT_EQ(created, 1);

  // A typed, uncommitted code is what the look-up finds; a later data.net is not read again.
  d->editor().txt_c_c[2].text = "4321";
  // The file now holds an empty table, yet the look-up below still returns the typed "4321", so an
  // existing editor is not refilled from disk.
  write_bytes(dir.file("data.net"), formato_data_net(TabellaCodiciRete{}));
  EXPECT_EQ(d->editor_central_code_box(2), "4321");
  d->editor_save_matrix();
  EXPECT_EQ(d->editor().tabella.codici_centrali[2].codice, "4321");
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(notices.empty());
}

TEST_F(DirectoryFixture, MainWindowCopyGivesTheCodesAndRefusesRowsOutsideTheTable) {
  // Row 14 is still accepted: the central code keeps a trailing space, "1014 ", while the
  // peripheral code "1419" has none.
  EXPECT_EQ(d->central_code(14), "1014 ");
  EXPECT_EQ(d->peripheral_code(14, 19), "1419");
  // Central rows -1 and 15 and peripheral rows -1 and 20 each give an empty code, so the accepted
  // ranges are 0 to 14 and 0 to 19.
  for (const auto& [c, p] : {std::pair{-1, 0}, {15, 0}, {0, -1}, {0, 20}}) {
    EXPECT_EQ(d->peripheral_code(c, p), "");
  }
  EXPECT_EQ(d->central_code(15), "");
  EXPECT_EQ(d->editor_central_code_box(-1), "");
}

TEST_F(DirectoryFixture, PasswordGateShowsTheEditor) {
  // A wrong answer gives only the notice and builds no editor; the next press with "pw" builds and
  // shows it.
  answers = {"wrong"};
  d->Cmd_dati_base_Click();
  EXPECT_FALSE(d->editor_esiste());
  EXPECT_EQ(notices, std::vector<std::string>{"Password errata !"});

  answers = {"pw"};
  d->Cmd_dati_base_Click();
  ASSERT_TRUE(d->editor_esiste());
  EXPECT_TRUE(d->editor().visible);
  EXPECT_EQ(created, 1);
}

TEST_F(DirectoryFixture, EditorOkEmptiesTheMainWindowsSelectors) {
  centrale.user_choose(1);
  ASSERT_EQ(perif.list_count(), NUM_PERIFERICHE);
  d->show_editor();
  d->editor().Txt_c[0].text = "Rinominata";
  d->editor().cmd_ok_Click();
  EXPECT_EQ(centrale.list_count(), 0);
  EXPECT_EQ(perif.list_count(), 0);
  // The selectors stay empty until update_codice_rete refills them, now with the new name fitted
  // to 20 characters.
  d->update_codice_rete();
  EXPECT_EQ(centrale.items()[0], right_fit("Rinominata", 20));
  EXPECT_EQ(d->central_code(0), "1000 ");

  d->distruggi_editor();
  EXPECT_FALSE(d->editor_esiste());
}

}  // namespace
}  // namespace vlt::netcodes
