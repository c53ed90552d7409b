#include "netcodes/form_dati.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helpers.h"

namespace vlt::netcodes {
namespace {

using testing::read_bytes;
using testing::sample_table;
using testing::TempFolder;
using testing::write_bytes;

std::size_t at(int i) { return static_cast<std::size_t>(i); }

// An editor on a data.net of its own folder, recording the notices and the selectors' emptying.
struct EditorFixture : ::testing::Test {
  TempFolder dir;
  std::string path = dir.file("data.net");
  std::vector<std::string> notices;
  int emptied = 0;

  std::unique_ptr<Form_dati> create() {
    return std::make_unique<Form_dati>(
        path, [this] { ++emptied; }, [this](const std::string& m) { notices.push_back(m); });
  }
  void write_sample() { write_bytes(path, formato_data_net(sample_table())); }
};

TEST_F(EditorFixture, CreatedWithACompleteFile) {
  write_sample();
  auto f = create();
  EXPECT_FALSE(f->visible);
  EXPECT_EQ(f->file_data, path);
  EXPECT_EQ(f->actual_c, 0);
  for (int c = 0; c < NUM_CENTRALI; ++c) {
    EXPECT_EQ(f->Opt_c[at(c)].value, c == 0);
    EXPECT_EQ(f->Txt_c[at(c)].text, right_fit("Centrale " + std::to_string(c), 20));
    EXPECT_EQ(f->txt_c_c[at(c)].text, std::to_string(1000 + c));  // the number, no blanks
  }
  for (int p = 0; p < NUM_PERIFERICHE; ++p) {
    EXPECT_EQ(f->Txt_r[at(p)].text, right_fit("Per 0." + std::to_string(p), 20));
    EXPECT_EQ(f->Txt_c_r[at(p)].text, std::to_string(p));
  }
  EXPECT_EQ(f->tabella, sample_table());
}

TEST_F(EditorFixture, CreatedWithoutAFileThenOkWritesACompleteOne) {
  auto f = create();
  for (int c = 0; c < NUM_CENTRALI; ++c) EXPECT_EQ(f->Txt_c[at(c)].text, "");
  for (int p = 0; p < NUM_PERIFERICHE; ++p) EXPECT_EQ(f->Txt_c_r[at(p)].text, "");
  f->show();
  f->cmd_ok_Click();
  EXPECT_FALSE(f->visible);
  EXPECT_EQ(emptied, 1);
  EXPECT_TRUE(notices.empty());

  const std::string bytes = read_bytes(path);
  ASSERT_EQ(bytes.size(), LUNG_DATA_NET);
  for (int k = 0; k < NUM_VOCI; ++k) {
    const bool committed = k < NUM_CENTRALI + NUM_PERIFERICHE;  // centrals and station 0
    EXPECT_EQ(bytes.substr(at(33 * k), 33),
              "\"" + std::string(20, ' ') + "\"\r\n\"" + (committed ? "0    " : "     ") +
                  "\"\r\n")
        << "entry " << k;
  }
}

TEST_F(EditorFixture, OkWithoutEditsGivesTheSameBytes) {
  write_sample();
  const std::string before = read_bytes(path);
  auto f = create();
  f->Opt_c_Click(9);  // looking at another station changes nothing either
  f->Opt_c_Click(0);
  f->cmd_ok_Click();
  EXPECT_EQ(read_bytes(path), before);

  // Blank codes come back as the digit 0 and leading zeros are dropped, wherever they stand.
  TabellaCodiciRete t = sample_table();
  t.codici_centrali[3].codice = "     ";
  t.codici_periferiche[0][5].codice = "00012";
  t.codici_periferiche[8][1].codice = "00012";
  write_bytes(path, formato_data_net(t));
  auto g = create();
  g->cmd_ok_Click();
  t.codici_centrali[3].codice = "0";
  t.codici_periferiche[0][5].codice = "12";
  t.codici_periferiche[8][1].codice = "12";
  EXPECT_EQ(read_bytes(path), formato_data_net(t));
}

TEST_F(EditorFixture, CommitForms) {
  struct Case {
    std::string box;
    std::string nome;    // as a name box
    std::string codice;  // as a code box
    std::string line;    // the code's field in data.net
  };
  const std::string letters25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  const Case cases[] = {
      {"  Nord  ", std::string(16, ' ') + "Nord", "0", "0    "},
      {letters25, letters25.substr(0, 20), "0", "0    "},
      {"12abc", right_fit("12abc", 20), "12", "12   "},
      {"abc", right_fit("abc", 20), "0", "0    "},
      {"", std::string(20, ' '), "0", "0    "},
      {"2.5", right_fit("2.5", 20), "2", "2    "},
      {"3.5", right_fit("3.5", 20), "4", "4    "},
      {"-7", right_fit("-7", 20), "-7", "-7   "},
      {"  &H10", right_fit("&H10", 20), "16", "16   "},
      // Beyond 16 bits or 5 characters the code is brought to the nearest one that fits.
      {"99999", right_fit("99999", 20), "32767", "32767"},
      {"-32768", right_fit("-32768", 20), "-9999", "-9999"},
      {"1E300", right_fit("1E300", 20), "32767", "32767"},
      // A double quote cannot stand inside the quotes of the file.
      {"Sala \"A\"", right_fit("Sala 'A'", 20), "0", "0    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    auto f = create();
    f->Txt_c[6].text = c.box;
    f->txt_c_c[6].text = c.box;
    f->Txt_r[11].text = c.box;
    f->Txt_c_r[11].text = c.box;
    f->cmd_ok_Click();
    const voce_rete expected{c.nome, c.codice};
    EXPECT_EQ(f->tabella.codici_centrali[6], expected);
    EXPECT_EQ(f->tabella.codici_periferiche[0][11], expected);
    // A central code box keeps the user's text when it is worth the code stored; the right-hand
    // ones show what was stored.
    EXPECT_EQ(f->txt_c_c[6].text, number_of(c.box) == number_of(c.codice) ? c.box : c.codice);
    EXPECT_EQ(f->Txt_c_r[11].text, right_fit(c.codice, 5));
    const std::string bytes = read_bytes(path);
    EXPECT_EQ(bytes.substr(33 * 6 + 25, 5), c.line);
    TabellaCodiciRete back;
    ASSERT_TRUE(leggi_data_net(path, back).letto());
    EXPECT_EQ(back.codici_centrali[6].nome, c.nome);
    EXPECT_EQ(number_of(back.codici_centrali[6].codice), number_of(c.codice));
    EXPECT_EQ(back.codici_periferiche[0][11], expected);
  }
}

TEST_F(EditorFixture, AdjustedValuesAreNoticedAtOk) {
  auto f = create();
  f->txt_c_c[0].text = "70000";
  f->cmd_ok_Click();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "Codici portati entro -9999 e 32767");
  f->txt_c_c[0].text = "1";
  f->Txt_r[0].text = "\"x\"";
  f->cmd_ok_Click();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[1], "Virgolette dei nomi sostituite da apostrofi");
}

// The decoder looks central codes up in the boxes, so after "OK" each shows what was stored.
TEST_F(EditorFixture, AfterOkEveryCentralBoxShowsTheValueStored) {
  struct Case {
    std::string code_box, code_shown;
    std::string name_box, name_shown;
  };
  const std::string quoted = "Sala \"B\"";
  const Case cases[] = {
      {"40000", "32767", quoted, right_fit("Sala 'B'", 20)},
      {"-12345", "-9999", std::string(25, 'N'), std::string(20, 'N')},
      {"2.5", "2", "  Nord  ", "  Nord  "},  // blanks aside, the user's own text stays
      {"12abc", "12abc", "Sud", "Sud"},      // the same number: the box keeps its text
      {"", "", "", ""},
  };
  auto f = create();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    f->txt_c_c[i].text = cases[i].code_box;
    f->Txt_c[i].text = cases[i].name_box;
  }
  f->cmd_ok_Click();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].code_box);
    EXPECT_EQ(f->txt_c_c[i].text, cases[i].code_shown);
    EXPECT_EQ(f->Txt_c[i].text, cases[i].name_shown);
  }
}

// A code clamped by an earlier commit (a change of station, the decoder's commit) is shown
// clamped at once, so the notice at "OK" is the user's only word of it; a file read again by
// "ANNULLA" drops those commits and their notice with them.
TEST_F(EditorFixture, AdjustmentsOfEarlierCommitsAreNoticedAtOk) {
  struct Case {
    const char* what;
    bool by_decoder;  // else by choosing another station
    bool annulla_reads_file;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"station change", false, false, {"Codici portati entro -9999 e 32767"}},
      {"decoder's commit", true, false, {"Codici portati entro -9999 e 32767"}},
      {"dropped by ANNULLA", false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notices.clear();
    std::filesystem::remove(path);
    if (c.annulla_reads_file) write_sample();
    auto f = create();
    f->Txt_c_r[4].text = "70000";
    f->Txt_r[4].text = "Sala \"B\"";
    if (c.by_decoder) {
      f->save_matrix();
    } else {
      f->Opt_c_Click(3);
    }
    ASSERT_NE(f->Txt_c_r[4].text, "70000");
    if (c.annulla_reads_file) f->Cmd_annulla_Click();
    f->Opt_c_Click(0);
    f->cmd_ok_Click();
    std::vector<std::string> expected = c.expected;
    if (!expected.empty()) expected[0] += "; virgolette dei nomi sostituite da apostrofi";
    EXPECT_EQ(notices, expected);
    notices.clear();
    f->cmd_ok_Click();  // told once
    EXPECT_TRUE(notices.empty());
  }
}

TEST_F(EditorFixture, SwitchingStationStoresTheBoxesIntoTheOneShownUntilThen) {
  struct Case {
    int shown;
    int chosen;
  };
  for (const Case c : {Case{2, 5}, Case{0, 14}, Case{14, 0}, Case{7, 7}}) {
    SCOPED_TRACE(std::to_string(c.shown) + " -> " + std::to_string(c.chosen));
    write_sample();
    auto f = create();
    f->Opt_c_Click(c.shown);
    ASSERT_EQ(f->actual_c, c.shown);
    f->Txt_r[3].text = "Typed";
    f->Txt_c_r[3].text = "4242";
    f->Opt_c_Click(c.chosen);

    EXPECT_EQ(f->actual_c, c.chosen);
    EXPECT_EQ(f->tabella.codici_periferiche[at(c.shown)][3],
              (voce_rete{right_fit("Typed", 20), "4242"}));
    if (c.chosen != c.shown) {
      EXPECT_EQ(f->tabella.codici_periferiche[at(c.chosen)],
                sample_table().codici_periferiche[at(c.chosen)]);
      EXPECT_EQ(f->Txt_r[3].text, right_fit("Per " + std::to_string(c.chosen) + ".3", 20));
      EXPECT_EQ(f->Txt_c_r[3].text, right_fit(std::to_string(c.chosen * 100 + 3), 5));
    }
    for (int i = 0; i < NUM_CENTRALI; ++i) EXPECT_EQ(f->Opt_c[at(i)].value, i == c.chosen);

    f->Opt_c_Click(c.shown);
    EXPECT_EQ(f->Txt_r[3].text, right_fit("Typed", 20));
    EXPECT_EQ(f->Txt_c_r[3].text, " 4242");
  }
  auto f = create();
  f->Opt_c_Click(15);  // no such button: nothing happens
  f->Opt_c_Click(-1);
  EXPECT_EQ(f->actual_c, 0);
  EXPECT_TRUE(f->Opt_c[0].value);
}

TEST_F(EditorFixture, AnnullaWithACompleteFileDropsEveryEditSinceOk) {
  write_sample();
  auto f = create();
  f->show();
  f->Txt_c[1].text = "Edited";
  f->txt_c_c[1].text = "77";
  f->Txt_r[0].text = "Edited";
  f->Opt_c_Click(4);
  f->Txt_r[2].text = "Not committed";
  f->Cmd_annulla_Click();

  EXPECT_FALSE(f->visible);
  EXPECT_EQ(f->tabella, sample_table());
  EXPECT_EQ(f->Txt_c[1].text, sample_table().codici_centrali[1].nome);
  EXPECT_EQ(f->txt_c_c[1].text, "1001");
  EXPECT_EQ(f->actual_c, 4);
  EXPECT_TRUE(f->Opt_c[4].value);
  EXPECT_EQ(f->Txt_r[2].text, right_fit("Per 4.2", 20));
  EXPECT_EQ(f->Txt_c_r[2].text, "  402");
}

TEST_F(EditorFixture, AnnullaWithoutAFileKeepsCommitsAndTypedCentralBoxes) {
  auto f = create();
  f->Txt_r[0].text = "Kept";
  f->Opt_c_Click(1);  // commits "Kept" into station 0
  f->Txt_c[2].text = "Typed central";
  f->Txt_r[5].text = "Lost";
  f->Cmd_annulla_Click();
  EXPECT_EQ(f->tabella.codici_periferiche[0][0].nome, right_fit("Kept", 20));
  EXPECT_EQ(f->Txt_c[2].text, "Typed central");
  EXPECT_EQ(f->Txt_r[5].text, std::string(20, ' '));
  EXPECT_EQ(f->Txt_c_r[5].text, "    0");
}

TEST_F(EditorFixture, AFileThatCannotBeWrittenGivesANoticeAndLosesNothing) {
  std::filesystem::create_directory(path);  // a folder where the file should be
  write_bytes(path + "/keep", "old");
  auto f = create();
  f->show();
  f->Txt_c[0].text = "New name";
  notices.clear();
  f->cmd_ok_Click();

  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("Salvataggio di " + path + " non avvenuto: ", 0), 0u) << notices[0];
  EXPECT_TRUE(f->visible) << "the window stays so that OK can be tried again";
  EXPECT_EQ(emptied, 0) << "the selectors still match the file, which did not change";
  EXPECT_EQ(f->Txt_c[0].text, "New name");
  EXPECT_EQ(f->tabella.codici_centrali[0].nome, right_fit("New name", 20));
  EXPECT_EQ(read_bytes(path + "/keep"), "old");
  EXPECT_EQ(dir.entries(), 1u);

  // In a folder named in UTF-8 the notice still shows one Latin-1 byte per character.
  const std::filesystem::path accented = dir.path() / "citt\xC3\xA0";
  std::filesystem::create_directories(accented / "data.net");
  notices.clear();
  Form_dati g((accented / "data.net").string(), {},
              [this](const std::string& m) { notices.push_back(m); });
  notices.clear();
  g.cmd_ok_Click();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("/citt\xE0/data.net non avvenuto: impossibile leggere il file (\xE8 "
                            "una cartella)"),
            std::string::npos)
      << notices[0];
}

}  // namespace
}  // namespace vlt::netcodes
