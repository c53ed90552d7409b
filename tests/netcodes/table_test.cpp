#include "netcodes/table.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "helpers.h"
#include "form/file_io.h"

namespace vlt::netcodes {
namespace {

using testing::read_bytes;
using testing::sample_table;
using testing::TempFolder;
using testing::write_bytes;

// 630 values as quoted lines, then filler past the 630th value so the length test passes.
std::string foreign_file(const std::vector<std::string>& values, const std::string& line_end) {
  std::string out;
  for (const std::string& v : values) out += v + line_end;
  if (out.size() < LUNG_DATA_NET) out += std::string(LUNG_DATA_NET - out.size(), 'z');
  return out;
}

std::vector<std::string> blank_values() {
  std::vector<std::string> v;
  for (int i = 0; i < NUM_VALORI; ++i) v.push_back("\"\"");
  return v;
}

TEST(DataNetFormat, EveryEntryTakesItsThirtyThreeBytes) {
  TabellaCodiciRete t = sample_table();
  const std::string bytes = formato_data_net(t);
  ASSERT_EQ(bytes.size(), LUNG_DATA_NET);
  // Entry k fills bytes 33k .. 33k+32: central 3 is k = 3, peripheral (14, 19) is k = 314.
  EXPECT_EQ(bytes.substr(33 * 3, 33), "\"          Centrale 3\"\r\n\"1003 \"\r\n");
  EXPECT_EQ(bytes.substr(33 * 314, 33), "\"           Per 14.19\"\r\n\"1419 \"\r\n");
  EXPECT_EQ(bytes.substr(33 * (15 + 20 * 2 + 7), 33), "\"             Per 2.7\"\r\n\"207  \"\r\n");

  const std::string empty_entry = "\"" + std::string(20, ' ') + "\"\r\n\"     \"\r\n";
  std::string never_filled;
  for (int k = 0; k < NUM_VOCI; ++k) never_filled += empty_entry;
  EXPECT_EQ(formato_data_net(TabellaCodiciRete{}), never_filled);
}

TEST(DataNetFile, WrittenTableReadsBackValueForValue) {
  TempFolder dir;
  TabellaCodiciRete t = sample_table();
  t.codici_centrali[4].nome = right_fit("Nord, sede", LUNG_NOME);  // a comma stays inside
  t.codici_periferiche[7][3].codice = "-7";
  ASSERT_TRUE(replace_file(dir.file("data.net"), formato_data_net(t)).ok);
  EXPECT_EQ(dir.entries(), 1u) << "no temporary file is left behind";

  TabellaCodiciRete back;
  ASSERT_TRUE(leggi_data_net(dir.file("data.net"), back).letto());
  EXPECT_EQ(back, t);
}

TEST(DataNetFile, OnlyAFileOfAtLeastTheFullLengthIsRead) {
  TempFolder dir;
  const std::string full = formato_data_net(sample_table());
  struct Case {
    const char* what;
    std::string bytes;
    bool read;
  };
  const Case cases[] = {
      {"one byte short", full.substr(0, LUNG_DATA_NET - 1), false},
      {"exactly complete", full, true},
      {"longer: the rest is ignored", full + "\"extra\"\r\n\"99\"\r\n" + std::string(5000, 'x'),
       true},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(dir.file("data.net"), c.bytes);
    TabellaCodiciRete copy;
    copy.codici_centrali[0].nome = "held before";
    EXPECT_EQ(leggi_data_net(dir.file("data.net"), copy).letto(), c.read);
    if (c.read) {
      EXPECT_EQ(copy, sample_table());
    } else {
      EXPECT_EQ(copy.codici_centrali[0].nome, "held before");
    }
  }
  TabellaCodiciRete untouched = sample_table();
  EXPECT_FALSE(leggi_data_net(dir.file("missing.net"), untouched).letto());
  EXPECT_EQ(untouched, sample_table());
}

TEST(DataNetFile, LongFileWithFewerThan630ValuesIsNotRead) {
  // Long enough for the length test, but the values run out early: the copy stays whole.
  std::string bytes = formato_data_net(sample_table()).substr(0, 33 * 300);  // 600 values
  bytes += std::string(2000, 'x');  // one more value, one long line
  ASSERT_GE(bytes.size(), LUNG_DATA_NET);
  EXPECT_FALSE(leggi_tabella(bytes).has_value());
  EXPECT_FALSE(leggi_tabella(std::string(LUNG_DATA_NET + 10, 'q')).has_value());
}

TEST(FieldReader, CommaSeparatedRules) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
  };
  const Case cases[] = {
      {"\"  a,b \"\r\n", {"  a,b "}},             // quotes keep commas and blanks
      {"  abc  ,  d e \r\n", {"abc", "d e"}},     // blanks outside quotes dropped
      {"\t\"q\"  ,x", {"q", "x"}},
      {"\"ab\"cd,e", {"ab", "e"}},                // nothing after the closing quote counts
      {"a,\r\nb", {"a", "", "b"}},                // a comma before the line end: one more value
      {"a,", {"a", ""}},
      {"\r\n\r\n", {"", ""}},                     // an empty line is one empty value
      {"x\ry\nz", {"x", "y", "z"}},               // CR, LF or CR LF end a line
      {"\"never closed", {"never closed"}},
      {"\"ends\r\nhere", {"ends", "here"}},        // a quote does not reach past its line
      {"ab\"cd", {"ab\"cd"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(leggi_campi(c.text, 100), c.values);
  }
  EXPECT_EQ(leggi_campi("1,2,3,4", 2), (std::vector<std::string>{"1", "2"}));
}

TEST(DataNetFile, FormsAfterARead) {
  struct Case {
    const char* what;
    std::string value;    // as it stands on its line of a foreign file
    std::string nome;     // held for a name line
    std::string centrale;  // held for a central code line
    std::string periferica;  // held for a peripheral code line
  };
  const Case cases[] = {
      {"25 characters", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", "ABCDE", "0"},
      {"3 characters", "\"Bus\"", "Bus" + std::string(17, ' '), "Bus  ", "0"},
      {"code 123", "123", left_fit("123", 20), "123  ", "123"},
      {"five blanks", "\"     \"", std::string(20, ' '), "     ", "0"},
      {"leading zeros", "00012", left_fit("00012", 20), "00012", "12"},
      {"negative", "-7", left_fit("-7", 20), "-7   ", "-7"},
      {"fraction", "2.5", left_fit("2.5", 20), "2.5  ", "2.5"},
      {"hexadecimal", "&HFF", left_fit("&HFF", 20), "&HFF ", "255"},
      {"only the first 5 characters count", "1234567", left_fit("1234567", 20), "12345",
       "12345"},
      {"quote inside an unquoted value", "ab\"c", left_fit("ab'c", 20), "ab'c ", "0"},
      // Whole numbers whose digits would not fit five characters keep their own form.
      {"exponent", "4E+13", left_fit("4E+13", 20), "4E+13", "4E+13"},
      {"exponent, six digits", "-1E+5", left_fit("-1E+5", 20), "-1E+5", "-1E+5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> values = blank_values();
    values[0] = c.value;  // name of central 0
    values[1] = c.value;  // code of central 0
    values[30] = c.value;  // name of peripheral (0, 0)
    values[31] = c.value;  // code of peripheral (0, 0)
    for (const char* line_end : {"\r\n", "\n"}) {
      const auto t = leggi_tabella(foreign_file(values, line_end));
      ASSERT_TRUE(t.has_value());
      EXPECT_EQ(t->codici_centrali[0].nome, c.nome);
      EXPECT_EQ(t->codici_centrali[0].codice, c.centrale);
      EXPECT_EQ(t->codici_periferiche[0][0].nome, c.nome);
      EXPECT_EQ(t->codici_periferiche[0][0].codice, c.periferica);
      EXPECT_EQ(t->codici_periferiche[14][19].codice, "0");
      EXPECT_EQ(leggi_tabella(formato_data_net(*t)), t) << "changed through the writer";
    }
  }
}

TEST(DataNetFile, ValuesOnOneLineSeparatedByCommas) {
  std::string line;
  for (int i = 0; i < NUM_VALORI; ++i) line += (i ? "," : "") + std::to_string(i);
  const auto t = leggi_tabella(foreign_file({line}, "\r\n"));
  ASSERT_TRUE(t.has_value());
  EXPECT_EQ(t->codici_centrali[1].nome, left_fit("2", 20));
  EXPECT_EQ(t->codici_centrali[1].codice, "3    ");
  EXPECT_EQ(t->codici_periferiche[14][19].codice, "629");
}

// Whatever a table holds (quotes, line breaks, long texts, any byte), what is written is
// LUNG_DATA_NET bytes; once read, the table writes bytes that read back into the same table.
TEST(DataNetFile, AnyTableWritesAFileThatReadsBackStably) {
  std::mt19937 gen(20240611);
  auto random_text = [&gen] {
    std::string s(gen() % 30, '\0');
    for (char& ch : s) ch = static_cast<char>(gen() % 256);
    return s;
  };
  for (int round = 0; round < 50; ++round) {
    TabellaCodiciRete t;
    for (auto& v : t.codici_centrali) v = {random_text(), random_text()};
    for (auto& row : t.codici_periferiche) {
      for (auto& v : row) v = {random_text(), random_text()};
    }
    const std::string first = formato_data_net(t);
    ASSERT_EQ(first.size(), LUNG_DATA_NET);
    const auto back = leggi_tabella(first);
    ASSERT_TRUE(back.has_value());
    const std::string second = formato_data_net(*back);
    EXPECT_EQ(leggi_tabella(second), back);
    for (int k = 0; k < NUM_VOCI; ++k) {  // names and central codes come back as written
      const std::size_t at = static_cast<std::size_t>(33 * k);
      EXPECT_EQ(second.substr(at, 22), first.substr(at, 22));
      if (k < NUM_CENTRALI) {
        EXPECT_EQ(second.substr(at + 22, 11), first.substr(at + 22, 11));
      }
    }
  }
}

TEST(DataNetFile, MalformedBytesNeverCrash) {
  std::mt19937 gen(7);
  std::vector<std::string> inputs;
  const std::string full = formato_data_net(sample_table());
  for (std::size_t n = 0; n <= full.size(); n += 97) inputs.push_back(full.substr(0, n));
  for (int i = 0; i < 40; ++i) {
    std::string noise(LUNG_DATA_NET + gen() % 5000, '\0');
    for (char& ch : noise) ch = static_cast<char>(gen() % 256);
    inputs.push_back(noise);
  }
  inputs.push_back(std::string(4 << 20, 'a'));  // one huge line, no quotes
  inputs.push_back(std::string(LUNG_DATA_NET * 3, '"'));
  inputs.push_back(std::string(LUNG_DATA_NET * 3, ','));
  inputs.push_back(std::string(LUNG_DATA_NET * 3, '\n'));
  for (const std::string& in : inputs) {
    const auto t = leggi_tabella(in);
    if (in.size() < LUNG_DATA_NET) {
      EXPECT_FALSE(t.has_value());
    }
    if (t) {
      EXPECT_EQ(formato_data_net(*t).size(), LUNG_DATA_NET);
    }
  }
}

}  // namespace
}  // namespace vlt::netcodes
