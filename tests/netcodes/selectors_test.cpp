/*
 * Checks how Selettori fills the two combo boxes, central stations and the peripherals of the
 * chosen station, from data.net. Each test writes the sample table, builds Selettori over both
 * boxes and the path, calls avvio, then drives user or code events on the boxes and checks their
 * items, selected rows and actual_c. Every event reads the file again, and an editor OK that
 * empties both boxes is undone by the next event, which refills them from the new file.
 */
#include "netcodes/selectors.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "helpers.h"
#include "netcodes/form_dati.h"

namespace vlt::netcodes {
namespace {

using testing::sample_table;
using testing::TempFolder;
using testing::write_bytes;

// Turns a row index into the size_t that vector indexing takes.
std::size_t at(int i) { return static_cast<std::size_t>(i); }

// Central names in table order: the items the central selector must hold when filled.
std::vector<std::string> central_names(const TabellaCodiciRete& t) {
  std::vector<std::string> v;
  for (const auto& e : t.codici_centrali) v.push_back(e.nome);
  return v;
}

// Names of station c's peripherals; c must be a row of codici_periferiche.
std::vector<std::string> peripheral_names(const TabellaCodiciRete& t, int c) {
  std::vector<std::string> v;
  for (const auto& e : t.codici_periferiche[at(c)]) v.push_back(e.nome);
  return v;
}

// Each test gets its own folder, and SetUp writes a full data.net before it runs; the boxes' texts
// are what they show with no row selected.
struct SelectorFixture : ::testing::Test {
  TempFolder dir;
  std::string path = dir.file("data.net");
  ComboBox centrale{"Non trovato"};
  ComboBox perif{"Non associato"};

  void SetUp() override { write_bytes(path, formato_data_net(sample_table())); }
};

TEST_F(SelectorFixture, StartUpListsTheCentralStationsOnly) {
  Selettori s(centrale, perif, path);
  s.avvio();
  EXPECT_EQ(centrale.items(), central_names(sample_table()));
  EXPECT_EQ(centrale.list_index(), -1);
  EXPECT_EQ(centrale.text(), "Non trovato");
  EXPECT_EQ(perif.list_count(), 0);
  EXPECT_EQ(perif.text(), "Non associato");
  EXPECT_EQ(s.actual_c, 0);
}

// One byte short of LUNG_DATA_NET, the file is not read, so one empty name is listed per central
// row.
TEST_F(SelectorFixture, StartUpWithAShortFileListsFifteenEmptyNames) {
  write_bytes(path, formato_data_net(sample_table()).substr(0, LUNG_DATA_NET - 1));
  Selettori s(centrale, perif, path);
  s.avvio();
  EXPECT_EQ(centrale.items(), std::vector<std::string>(15, ""));
}

TEST_F(SelectorFixture, CentralEventsRefillThePeripheralsOfTheSelectedStation) {
  Selettori s(centrale, perif, path);
  s.avvio();
  perif.user_focus();  // with no central row: the peripherals of station 0
  EXPECT_EQ(perif.items(), peripheral_names(sample_table(), 0));

  // Choosing row 14 makes station 14 the current one and lists its peripherals.
  centrale.user_choose(14);
  EXPECT_EQ(s.actual_c, 14);
  EXPECT_EQ(perif.items(), peripheral_names(sample_table(), 14));
  perif.user_choose(19);
  // Picking a peripheral keeps both rows through the steps that follow.
  perif.user_focus();
  EXPECT_EQ(centrale.list_index(), 14);
  EXPECT_EQ(perif.list_index(), 19);
  EXPECT_EQ(perif.text(), sample_table().codici_periferiche[14][19].nome);

  centrale.user_focus();  // focus only: refilled, no peripheral row
  EXPECT_EQ(centrale.list_index(), 14);
  EXPECT_EQ(perif.items(), peripheral_names(sample_table(), 14));
  EXPECT_EQ(perif.list_index(), -1);

  // Text that matches no item leaves no central row, and actual_c falls back to station 0.
  centrale.user_type("Centr");  // not an item: no central row, station 0 listed
  EXPECT_EQ(centrale.list_index(), -1);
  EXPECT_EQ(perif.items(), peripheral_names(sample_table(), 0));
  EXPECT_EQ(s.actual_c, 0);
}

TEST_F(SelectorFixture, EveryEventReadsTheFileAgain) {
  Selettori s(centrale, perif, path);
  s.avvio();
  TabellaCodiciRete changed = sample_table();
  changed.codici_periferiche[0][0].codice = "555";
  write_bytes(path, formato_data_net(changed));
  perif.user_focus();
  EXPECT_EQ(s.tabella.codici_periferiche[0][0].codice, "555");
}

TEST_F(SelectorFixture, AfterTheEditorsOkTheNextEventFillsBothFromTheNewFile) {
  Selettori s(centrale, perif, path);
  s.avvio();
  centrale.user_choose(3);
  // The callback empties both boxes after the save, as the directory does, so the test can see the
  // refill that follows.
  Form_dati editor(path, [this] {
    perif.clear();
    centrale.clear();
  });
  editor.Txt_c[0].text = "Nuova";
  editor.Txt_r[0].text = "Nuova per";
  editor.cmd_ok_Click();
  EXPECT_EQ(centrale.list_count(), 0);
  EXPECT_EQ(perif.list_count(), 0);

  perif.user_focus();
  EXPECT_EQ(centrale.list_count(), 15);
  // Names come back fitted to 20 characters, as data.net stores them.
  EXPECT_EQ(centrale.items()[0], right_fit("Nuova", 20));
  EXPECT_EQ(centrale.list_index(), -1);
  EXPECT_EQ(perif.items()[0], right_fit("Nuova per", 20));
}

// Whatever the user and the code do, each selector holds no items or exactly the names of the
// table, and a selected row lies inside the table.
TEST_F(SelectorFixture, InvariantsHoldAfterAnySequenceOfEvents) {
  Selettori s(centrale, perif, path);
  s.avvio();
  Form_dati editor(path, [this] {
    perif.clear();
    centrale.clear();
  });
  // A fixed seed makes the 800 steps the same on every run.
  std::mt19937 gen(31337);
  auto pick = [&gen](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  for (int step = 0; step < 800; ++step) {
    ComboBox& cmb = pick(2) ? centrale : perif;
    const int rows = &cmb == &centrale ? NUM_CENTRALI : NUM_PERIFERICHE;
    switch (pick(8)) {
      // pick(rows + 3) - 1 spans -1 to rows + 1, so with 15 central rows it tries -1 through 16,
      // two rows past the end and one before.
      case 0: cmb.user_choose(pick(rows + 3) - 1); break;  // also rows it does not hold
      case 1: cmb.user_focus(); break;
      case 2:  // an item's text, typed
        cmb.user_type(cmb.list_count() ? cmb.items()[at(pick(cmb.list_count()))] : "x");
        break;
      case 3: cmb.user_type(std::string(at(pick(4)), 'k')); break;
      case 4: cmb.select(pick(rows)); break;  // from code, like the decoder
      case 5: cmb.set_text(pick(2) ? "" : "non associato"); break;  // decoder, refresh timer
      case 6: s.update_codice_rete(); break;
      case 7:
        editor.Txt_c[at(pick(NUM_CENTRALI))].text = "N" + std::to_string(step);
        editor.Opt_c_Click(pick(NUM_CENTRALI));
        editor.Txt_r[at(pick(NUM_PERIFERICHE))].text = "P" + std::to_string(step);
        editor.cmd_ok_Click();
        break;
    }
    SCOPED_TRACE("step " + std::to_string(step));
    ASSERT_TRUE(centrale.list_count() == 0 || centrale.list_count() == NUM_CENTRALI);
    ASSERT_TRUE(perif.list_count() == 0 || perif.list_count() == NUM_PERIFERICHE);
    ASSERT_GE(centrale.list_index(), -1);
    // With an empty box the bound is 0, so the only row allowed is -1.
    ASSERT_LT(centrale.list_index(), std::max(centrale.list_count(), 0));
    ASSERT_GE(perif.list_index(), -1);
    ASSERT_LT(perif.list_index(), std::max(perif.list_count(), 0));
    // actual_c must stay a station of the table even after rows outside it are chosen.
    ASSERT_TRUE(s.actual_c >= 0 && s.actual_c < NUM_CENTRALI);
    if (centrale.list_count() != 0) {
      // Compared against the table the selectors last read, which the editor's saves keep
      // changing.
      ASSERT_EQ(centrale.items(), central_names(s.tabella));
    }
    if (perif.list_count() != 0) {
      ASSERT_EQ(perif.items(), peripheral_names(s.tabella, s.actual_c));
    }
  }
}

// Once the selectors are destroyed, box events must find no handler left, so nothing refills the
// peripherals.
TEST_F(SelectorFixture, DestroyingTheSelectorsRemovesTheirSteps) {
  {
    Selettori s(centrale, perif, path);
    s.avvio();
  }
  centrale.user_choose(2);  // must not reach a destroyed object
  perif.user_focus();
  EXPECT_EQ(perif.list_count(), 0);
}

}  // namespace
}  // namespace vlt::netcodes
