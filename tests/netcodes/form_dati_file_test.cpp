// The editor's "OK" writes only over the data.net it last read: a table that another program put
// there meanwhile is never lost to the editor's older copy.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "form/file_io.h"
#include "helpers.h"
#include "netcodes/form_dati.h"

namespace vlt::netcodes {
namespace {

using testing::read_bytes;
using testing::sample_table;
using testing::TempFolder;
using testing::write_bytes;

enum class Found { none, short_table, table_a, table_b, table_a_again };

const char* name_of(Found f) {
  switch (f) {
    case Found::none: return "no file";
    case Found::short_table: return "the first half of a table";
    case Found::table_a: return "table A";
    case Found::table_b: return "table B";
    case Found::table_a_again: return "table A written again, byte for byte";
  }
  return "?";
}

std::string table_b() {
  TabellaCodiciRete t = sample_table();
  t.codici_centrali[3].nome = right_fit("Altra centrale", LUNG_NOME);
  return formato_data_net(t);
}

void make(const std::string& path, Found f) {
  std::error_code ec;
  switch (f) {
    case Found::none: std::filesystem::remove(path, ec); break;
    case Found::short_table: write_bytes(path, formato_data_net(sample_table()).substr(0, 5000)); break;
    case Found::table_a:
      std::filesystem::remove(path, ec);  // a new file, as a copy from elsewhere makes
      write_bytes(path, formato_data_net(sample_table()));
      break;
    case Found::table_b: write_bytes(path, table_b()); break;
    case Found::table_a_again: write_bytes(path, formato_data_net(sample_table())); break;
  }
}

constexpr const char* kChanged =
    "il file \xE8 cambiato sul disco dopo la lettura; premere ANNULLA per rileggerlo (le modifiche "
    "non confermate andranno perse)";
constexpr const char* kNotWhole =
    "impossibile leggere il file (5000 byte invece di 10395); rinominarlo o rimuoverlo per "
    "scriverne uno nuovo";

TEST(EditorOk, WritesOnlyOverTheFileItLastRead) {
  struct Case {
    Found at_read;  // when the editor was created and "ANNULLA" pressed
    Found at_ok;    // when "OK" is pressed
    const char* refusal;  // nullptr: written
  };
  const Case cases[] = {
      {Found::none, Found::none, nullptr},
      {Found::none, Found::table_a, kChanged},  // a table copied in after the editor found none
      {Found::short_table, Found::table_a, kChanged},  // a copy that was still being made
      {Found::table_a, Found::table_b, kChanged},  // replaced by another program
      {Found::table_a, Found::table_a_again, nullptr},  // nothing lost: the same bytes
      {Found::table_a, Found::none, nullptr},  // nothing there to lose
      {Found::short_table, Found::short_table, kNotWhole},  // what is left of a table
      {Found::table_a, Found::short_table, kNotWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.at_read)) + ", then " + name_of(c.at_ok));
    TempFolder dir;
    const std::string path = dir.file("data.net");
    std::vector<std::string> notices;
    make(path, c.at_read);
    Form_dati f(path, {}, [&notices](const std::string& m) { notices.push_back(m); });
    f.show();
    f.Cmd_annulla_Click();
    make(path, c.at_ok);
    const std::string before = read_bytes(path);
    f.show();
    f.Txt_c[0].text = "Nuova";
    notices.clear();  // what the reads said
    f.cmd_ok_Click();
    if (!c.refusal) {
      EXPECT_TRUE(notices.empty()) << notices.front();
      EXPECT_FALSE(f.visible);
      EXPECT_EQ(read_bytes(path).substr(1, 20), right_fit("Nuova", LUNG_NOME));
      continue;
    }
    EXPECT_EQ(notices, std::vector<std::string>{"Salvataggio di " + path + " non avvenuto: " +
                                                c.refusal});
    EXPECT_TRUE(f.visible);
    EXPECT_EQ(read_bytes(path), before) << "the file is left as it is";
    EXPECT_EQ(dir.entries(), 1u);

    if (c.refusal == kNotWhole) {
      // "ANNULLA" cannot make it whole; the technician removes it, and "OK" writes a whole one.
      f.Cmd_annulla_Click();
      f.show();
      f.cmd_ok_Click();
      EXPECT_TRUE(f.visible);
      EXPECT_EQ(read_bytes(path), before);
      std::filesystem::remove(path);
      notices.clear();
      f.cmd_ok_Click();
      EXPECT_TRUE(notices.empty()) << notices.front();
      EXPECT_FALSE(f.visible);
      EXPECT_EQ(read_bytes(path).size(), LUNG_DATA_NET);
      continue;
    }

    // "ANNULLA" reads it; "OK" then writes over what was read.
    f.Cmd_annulla_Click();
    f.show();
    EXPECT_EQ(f.Txt_c[3].text, c.at_ok == Found::table_b ? right_fit("Altra centrale", LUNG_NOME)
                                                         : right_fit("Centrale 3", LUNG_NOME));
    f.Txt_c[0].text = "Nuova";
    notices.clear();
    f.cmd_ok_Click();
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_FALSE(f.visible);
    EXPECT_EQ(read_bytes(path).substr(33 * 3 + 1, 20), f.Txt_c[3].text);
    EXPECT_EQ(read_bytes(path).substr(1, 20), right_fit("Nuova", LUNG_NOME));
  }
}

// After its own "OK" the editor knows the file it wrote: a second "OK" is no change by anyone else.
TEST(EditorOk, TheFileItWroteItselfIsTheOneItKnows) {
  TempFolder dir;
  const std::string path = dir.file("data.net");
  std::vector<std::string> notices;
  Form_dati f(path, {}, [&notices](const std::string& m) { notices.push_back(m); });
  for (const char* name : {"Prima", "Seconda", "Terza"}) {
    f.show();
    f.Txt_c[0].text = name;
    f.cmd_ok_Click();
    EXPECT_TRUE(notices.empty()) << notices.front();
    EXPECT_EQ(read_bytes(path).substr(1, 20), right_fit(name, LUNG_NOME));
  }
}

}  // namespace
}  // namespace vlt::netcodes
