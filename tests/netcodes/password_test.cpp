/*
 * Tests the password scramble, which shifts each byte up by SCARTO_PASSWORD, and the reading of
 * the password file's first field by the quoting rules of data.net. It then tests
 * GestionePassword's two commands through an injected prompt and notice sink. The fixture queues
 * the prompt's answers and records every question and notice, so each case checks exactly what the
 * user was asked and told. Every case runs in a temporary folder of its own.
 */
#include "netcodes/password.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <vector>

#include "helpers.h"

namespace vlt::netcodes {
namespace {

using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// Builds every byte value up to 255 - SCARTO_PASSWORD, the largest whose shifted code still fits
// in one byte. Each must come back shifted by exactly the offset and never as a quote, CR or LF,
// any of which would end the field or line in the file.
TEST(Scramble, EveryCodeThatFitsReadsBackAndNeverBreaksTheLine) {
  std::string all;
  for (int code = 0; code + SCARTO_PASSWORD <= 255; ++code) all += static_cast<char>(code);
  const auto scrambled = codifica_password(all);
  ASSERT_TRUE(scrambled.has_value());
  ASSERT_EQ(scrambled->size(), all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    const int b = static_cast<unsigned char>((*scrambled)[i]);
    EXPECT_EQ(b, static_cast<unsigned char>(all[i]) + SCARTO_PASSWORD);
    EXPECT_TRUE(b != '"' && b != '\r' && b != '\n') << b;
  }
  EXPECT_EQ(decodifica_password(*scrambled), all);

  // The first byte past the limit would overflow, so the whole string is refused with an empty
  // optional. An empty input is not a refusal: it gives an empty string.
  EXPECT_FALSE(codifica_password(std::string(1, static_cast<char>(256 - SCARTO_PASSWORD))));
  EXPECT_FALSE(codifica_password("caff\xE8"));  // Latin-1 e grave is past the limit
  EXPECT_EQ(codifica_password(""), std::string());
}

// A hand-edited file may hold bytes below the shift, which would go negative when unshifted, so
// each reads as CARATTERE_SOSTITUTIVO. A byte equal to the shift reads as '\0'.
TEST(Scramble, ByteBelowTheShiftReadsAsTheSubstitute) {
  const std::string hand_edited = {static_cast<char>('a' + SCARTO_PASSWORD), ' ', '\0',
                                   static_cast<char>(SCARTO_PASSWORD - 1),
                                   static_cast<char>(SCARTO_PASSWORD)};
  EXPECT_EQ(decodifica_password(hand_edited),
            std::string({'a', CARATTERE_SOSTITUTIVO, CARATTERE_SOSTITUTIVO,
                         CARATTERE_SOSTITUTIVO, '\0'}));
}

TEST(PasswordFile, FirstFieldByTheRulesOfDataNet) {
  const auto scr = [](const std::string& s) { return *codifica_password(s); };
  struct Case {
    std::string bytes;
    std::optional<std::string> password;
  };
  // Blanks before the opening quote are skipped and only the first comma-separated field counts.
  // An unquoted or unterminated field still reads to its end. No bytes at all give no password,
  // unlike a quoted empty field, which gives an empty one.
  const Case cases[] = {
      {riga_password(scr("Segreta 1")), "Segreta 1"},
      {"\"\"\r\n", ""},
      {"  \"" + scr("ab") + "\" ,\"" + scr("cd") + "\"\r\n", "ab"},
      {scr("xy") + "\r\n", "xy"},  // no quotes
      {"\"" + scr("open"), "open"},  // truncated
      {"\"! \"\r\n", std::string(2, CARATTERE_SOSTITUTIVO)},  // bytes below the shift
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(password_da_byte(c.bytes), c.password);
  }
  // The line is the scrambled bytes between double quotes, ended by CRLF.
  EXPECT_EQ(riga_password(scr("ab")), "\"\x84\x85\"\r\n");
}

TEST(PasswordFile, MalformedBytesNeverCrash) {
  // A fixed seed makes any failing noise the same on every run.
  std::mt19937 gen(99);
  for (int i = 0; i < 200; ++i) {
    std::string noise(gen() % 300, '\0');
    for (char& ch : noise) ch = static_cast<char>(gen() % 256);
    const auto p = password_da_byte(noise);
    if (p) {
      EXPECT_LE(p->size(), noise.size());
    }
  }
  // A 3 MiB unquoted field must read whole: no length limit cuts it.
  EXPECT_EQ(password_da_byte(std::string(3 << 20, 'Z'))->size(), 3u << 20);
}

// The prompt of the two commands: answers given in turn, messages recorded.
struct PasswordFixture : ::testing::Test {
  TempFolder dir;
  std::string file = dir.file("veltr.net");
  std::deque<std::string> answers;
  std::vector<std::string> asked;
  std::vector<std::string> notices;
  int shown = 0;

  // Each question is recorded and answered with the next queued string, or with "" once the queue
  // is empty, which the tests treat as Cancel.
  GestionePassword make() {
    return GestionePassword(
        [this](const std::string& m) {
          asked.push_back(m);
          std::string a = answers.empty() ? "" : answers.front();
          if (!answers.empty()) answers.pop_front();
          return a;
        },
        [this](const std::string& m) { notices.push_back(m); }, file);
  }
  // Writes a password line and reads it back through leggi_file, so each test starts from a known
  // file and Password.
  GestionePassword started_with(const std::string& password) {
    write_bytes(file, riga_password(*codifica_password(password)));
    GestionePassword g = make();
    EXPECT_TRUE(g.leggi_file());
    EXPECT_EQ(g.Password, password);
    return g;
  }
};

TEST_F(PasswordFixture, GateOpensTheEditorOnlyOnAnExactMatch) {
  struct Case {
    std::string password;
    std::string answer;
    bool opens;
  };
  // The match is exact, so case and blanks count; an empty stored password opens only to an empty
  // answer.
  const Case cases[] = {
      {"Segreta", "Segreta", true},   {"Segreta", "segreta", false},
      {"Segreta", " Segreta", false}, {"Segreta", "Segreta ", false},
      {"Segreta", "", false},         {"", "", true},
      {"", " ", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password + "|" + c.answer);
    GestionePassword g = started_with(c.password);
    shown = 0;
    notices.clear();
    asked.clear();
    answers = {c.answer};
    // Asks once, then calls the given opener only on a match; otherwise it gives exactly one
    // notice.
    g.Cmd_dati_base_Click([this] { ++shown; });
    EXPECT_EQ(asked, std::vector<std::string>{"Inserisci la password"});
    EXPECT_EQ(shown, c.opens ? 1 : 0);
    EXPECT_EQ(notices, c.opens ? std::vector<std::string>{}
                               : std::vector<std::string>{"Password errata !"});
  }
}

TEST_F(PasswordFixture, ChangedPasswordIsTheOneReadAtTheNextStart) {
  GestionePassword g = started_with("vecchia");
  answers = {"vecchia", "Nuova pw!"};
  g.Cmd_change_pw_Click();
  EXPECT_EQ(asked, (std::vector<std::string>{"Inserisci la VECCHIA password",
                                             "Inserisci la NUOVA password"}));
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(g.Password, "Nuova pw!");
  // The file holds only the new line, and the single entry in the folder shows no temporary or
  // backup file is left beside it.
  EXPECT_EQ(read_bytes(file), "\"" + *codifica_password("Nuova pw!") + "\"\r\n");
  EXPECT_EQ(dir.entries(), 1u);

  GestionePassword next = make();
  EXPECT_TRUE(next.leggi_file());
  EXPECT_EQ(next.Password, "Nuova pw!");
}

// An empty answer at the new-password prompt is written as an empty password, rather than
// abandoning the change.
TEST_F(PasswordFixture, CancelAtTheNewPasswordLeavesItEmpty) {
  GestionePassword g = started_with("x");
  answers = {"x"};  // then Cancel
  g.Cmd_change_pw_Click();
  EXPECT_EQ(g.Password, "");
  EXPECT_EQ(read_bytes(file), "\"\"\r\n");
}

TEST_F(PasswordFixture, RefusedChangesKeepTheOldPasswordAndFile) {
  struct Case {
    const char* what;
    std::deque<std::string> answers;
    bool file_is_a_folder;
    std::string notice;
  };
  // Each refusal keeps Password and gives one notice. The unwritable case matches only the
  // notice's start, because the reason after the colon comes from the file system. An empty answer
  // at the old password counts as a wrong one.
  const Case cases[] = {
      {"wrong old password", {"Vecchia", "nuova"}, false, "Password errata !"},
      {"cancel at the old password", {}, false, "Password errata !"},
      {"new password cannot be scrambled", {"vecchia", "citt\xE0"}, false, kPasswordNonValida},
      {"file cannot be written", {"vecchia", "nuova"}, true,
       "Salvataggio di " + file + " non avvenuto: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case may have left a folder at this path.
    std::filesystem::remove_all(file);
    GestionePassword g = started_with("vecchia");
    const std::string before = read_bytes(file);
    if (c.file_is_a_folder) {
      // A folder where the file should be makes the write fail.
      std::filesystem::remove(file);
      std::filesystem::create_directory(file);
    }
    notices.clear();
    answers = c.answers;
    g.Cmd_change_pw_Click();
    EXPECT_EQ(g.Password, "vecchia");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].rfind(c.notice, 0), 0u) << notices[0];
    if (!c.file_is_a_folder) {
      EXPECT_EQ(read_bytes(file), before);
    }
    EXPECT_EQ(dir.entries(), 1u);
  }
}

TEST_F(PasswordFixture, MissingOrEmptyFileStartsWithAnEmptyPasswordToBeSet) {
  for (const bool empty_file : {false, true}) {
    SCOPED_TRACE(empty_file ? "empty file" : "no file");
    if (empty_file) write_bytes(file, "");
    notices.clear();
    GestionePassword g = make();
    // A stale value shows that a failed read clears Password instead of keeping it.
    g.Password = "left over";
    EXPECT_FALSE(g.leggi_file());
    EXPECT_EQ(g.Password, "");
    EXPECT_EQ(notices, std::vector<std::string>{kPasswordDaImpostare});
    EXPECT_EQ(std::filesystem::exists(file), empty_file) << "no file is created";
  }
}

}  // namespace
}  // namespace vlt::netcodes
