// data.net and veltr.net in the states real desks leave them in, each met by the whole directory
// as the program starts and used as a user would: the notices, what the windows show, and what
// the next save leaves of the file.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "../file_states.h"
#include "helpers.h"
#include "netcodes/directory.h"

namespace vlt::netcodes {
namespace {

namespace st = file_states;
using testing::sample_table;
using testing::TempFolder;

// Puts " / " between texts and none before the first one, so an empty vector gives an empty
// string.
std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const std::string& t : texts) out += (out.empty() ? "" : " / ") + t;
  return out;
}

// The directory of a folder as the program starts it, with answers for the password prompts.
struct Desk {
  explicit Desk(const std::string& folder, std::deque<std::string> replies)
      : answers(std::move(replies)),
        d(centrale, perif,
          [this](const std::string& m) {
            // Each prompt text is recorded before it is answered, so news() shows which questions
            // came and in what order.
            asked.push_back(m);
            std::string a = answers.empty() ? "" : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
          },
          [this](const std::string& m) { notices.push_back(m); },
          PercorsiDirectory{folder + "/data.net", folder + "/veltr.net",
                            [folder] { return folder + "/data.net"; }}) {
    // The result is ignored here because several file states expect the password read to fail.
    d.leggi_password();
    d.avvio_selettori();
  }
  // What happened since the last call.
  std::string news() {
    // Clears both lists after reporting, so each step of a scenario shows only what it caused
    // itself.
    std::string out = "asked [" + joined(asked) + "] notices [" + joined(notices) + "]";
    asked.clear();
    notices.clear();
    return out;
  }

  ComboBox centrale{"Non trovato"};
  ComboBox perif{"Non associato"};
  std::deque<std::string> answers;
  std::vector<std::string> asked;
  std::vector<std::string> notices;
  // Declared after the combos and the answer queue, so everything its callbacks and constructor
  // use already exists when it is built.
  Directory d;
};

// What the save after an edit does: it writes the table read from the file plus the edit, writes a
// blank table plus the edit, or is refused and leaves the file as it was.
enum class Save { written_from_file, written_from_nothing, refused };

struct DataNetCase {
  st::State state;
  std::string bytes;
  Save save;
  std::string reason;  // of a data.net that cannot be read
  bool not_whole = false;  // read, but no whole table: kept until renamed or removed
};

TEST(DataNetStates, AFileThatCannotBeReadIsNamedAndNeverWrittenOver) {
  const std::string whole = formato_data_net(sample_table());
  const std::string short_one = whole.substr(0, LUNG_DATA_NET - 1);
  // 9900 bytes of table plus 2000 'x' give 11900 bytes, more than a whole file, so the refusal has
  // to come from the count of values and not from the length.
  const std::string few_values = whole.substr(0, 33 * 300) + std::string(2000, 'x');
  const DataNetCase cases[] = {
      {st::State::missing, "", Save::written_from_nothing, ""},
      {st::State::empty, "", Save::written_from_nothing, ""},
      {st::State::bytes, short_one, Save::refused, "10394 byte invece di 10395", true},
      {st::State::bytes, whole.substr(0, 5000), Save::refused, "5000 byte invece di 10395", true},
      {st::State::bytes, few_values, Save::refused, "601 valori invece di 630", true},
      {st::State::bytes, whole, Save::written_from_file, ""},
      {st::State::link, whole, Save::written_from_file, ""},
      {st::State::unreadable, whole, Save::refused, "accesso negato"},
      {st::State::folder, "", Save::refused, "\xE8 una cartella"},
      {st::State::fifo, "", Save::refused, "non \xE8 un file ordinario"},
  };
  for (const DataNetCase& c : cases) {
    SCOPED_TRACE(std::string(st::name_of(c.state)) + ", " + std::to_string(c.bytes.size()) +
                 " bytes");
    TempFolder dir;
    st::give(dir.path().string());
    const std::string folder = dir.path().string();
    const std::string path = dir.file("data.net");
    st::make(path, c.state, c.bytes);
    st::make(dir.file("veltr.net"), st::State::bytes, riga_password(*codifica_password("pw")));
    // For a link, the bytes are checked on the file behind it, which is where the save must land;
    // the path itself has to stay a link.
    const std::string written = c.state == st::State::link ? path + ".vero" : path;
    // Snapshot taken before the run, so a refused save can be shown to have left the file exactly
    // as it was.
    const st::Seen before = st::seen(written);

    // The whole scenario runs inside st::as_checker; the owner of any file written is later
    // compared with st::checker().
    const std::string shown = st::as_checker([&folder] {
      Desk desk(folder, {"pw"});
      std::string out = "start: " + desk.news() + "\n";
      desk.d.Cmd_dati_base_Click();
      Form_dati& f = desk.d.editor();
      out += "editor: " + f.Txt_c[1].text + "|" + f.txt_c_c[1].text + " " + desk.news() + "\n";
      // The one edit: row 0's code becomes "77", which every file that gets written must carry.
      f.txt_c_c[0].text = "77";
      f.cmd_ok_Click();
      out += "ok: " + desk.news() + (f.visible ? " shown" : " hidden");
      return out;
    });

    const std::string none = "asked [] notices []";
    const std::string cannot_read =
        "Impossibile leggere " + path + ": " + c.reason +
        (c.not_whole ? "; il file resta com'\xE8 finch\xE9 non viene rinominato o rimosso" : "");
    const bool from_file = c.save == Save::written_from_file;
    // A refused state gives the read notice at the start and again when the editor opens, and its
    // save notice keeps the editor shown; otherwise the editor shows row 1 of the sample table, or
    // two empty boxes when nothing could be read, and OK hides it silently.
    const std::string expected =
        "start: " + (c.save == Save::refused ? "asked [] notices [" + cannot_read + "]" : none) +
        "\neditor: " + (from_file ? right_fit("Centrale 1", 20) + "|1001 " : "| ") +
        "asked [Inserisci la password] notices [" +
        (c.save == Save::refused ? cannot_read : "") + "]\nok: " +
        (c.save == Save::refused ? "asked [] notices [Salvataggio di " + path +
                                       " non avvenuto: impossibile leggere il file (" +
                                       c.reason + ")" +
                                       (c.not_whole ? "; rinominarlo o rimuoverlo per scriverne "
                                                      "uno nuovo"
                                                    : "") +
                                       "] shown"
                                 : none + " hidden");
    EXPECT_EQ(shown, expected);

    const st::Seen after = st::seen(written);
    // For the folder case the file inside it must also still hold "kept".
    if (c.save == Save::refused) {
      EXPECT_EQ(after, before) << "the user's file is as it was";
      if (c.state == st::State::folder) {
        EXPECT_EQ(st::slurp(path + "/dentro"), "kept");
      }
    } else {
      // The expected table: from the file it is the sample, from nothing every central entry and
      // the first row of peripherals are 20 spaces with code "0"; either way row 0's code is then
      // "77".
      TabellaCodiciRete t;
      if (from_file) {
        t = sample_table();
      } else {
        for (voce_rete& v : t.codici_centrali) v = {std::string(20, ' '), "0"};
        for (voce_rete& v : t.codici_periferiche[0]) v = {std::string(20, ' '), "0"};
      }
      t.codici_centrali[0].codice = "77";
      EXPECT_TRUE(after.bytes == formato_data_net(t)) << "a whole table with the edit";
      EXPECT_EQ(after.uid, st::checker().uid);
      EXPECT_EQ(after.gid, st::checker().gid);
      // A new file gets st::new_file_mode(); every other state that is written over is expected at
      // 0640.
      EXPECT_EQ(after.mode, c.state == st::State::missing ? st::new_file_mode() : 0640u);
      if (c.state == st::State::link) {
        EXPECT_EQ(st::seen(path).kind, "link");
      }
    }
    // Whatever the outcome, no temporary file may be left in the folder.
    EXPECT_EQ(st::temporaries(dir.path()), 0u);
  }
}

TEST(DataNetStates, AnEditorThatCouldNotReadTheFileDoesNotWriteOverItOnceItCan) {
  TempFolder dir;
  const std::string path = dir.file("data.net");
  std::filesystem::create_directory(path);  // unreadable for root too
  std::vector<std::string> notices;
  Form_dati f(path, {}, [&notices](const std::string& m) { notices.push_back(m); });
  EXPECT_EQ(notices, std::vector<std::string>{"Impossibile leggere " + path +
                                              ": \xE8 una cartella"});

  // The cause is mended while the editor is open: its empty copy would now wipe the table.
  std::filesystem::remove_all(path);
  testing::write_bytes(path, formato_data_net(sample_table()));
  notices.clear();
  // The save is refused because the file changed after the editor read it, so the whole table on
  // disk survives the editor's empty copy.
  f.cmd_ok_Click();
  EXPECT_EQ(notices, std::vector<std::string>{"Salvataggio di " + path +
                                              " non avvenuto: il file \xE8 cambiato sul disco "
                                              "dopo la lettura; premere ANNULLA per rileggerlo "
                                              "(le modifiche non confermate andranno perse)"});
  EXPECT_EQ(testing::read_bytes(path), formato_data_net(sample_table()));

  // Annulla re-reads the file; only after that does a save go through, with the edit applied to
  // the real table.
  f.Cmd_annulla_Click();
  EXPECT_EQ(f.tabella, sample_table());
  f.txt_c_c[0].text = "77";
  notices.clear();
  f.cmd_ok_Click();
  EXPECT_TRUE(notices.empty());
  TabellaCodiciRete t = sample_table();
  t.codici_centrali[0].codice = "77";
  EXPECT_EQ(testing::read_bytes(path), formato_data_net(t));
}

struct VeltrNetCase {
  st::State state;
  std::string bytes;
  bool no_password_yet;  // only a missing or empty file
  std::string reason;    // of a file that cannot be read
};

TEST(VeltrNetStates, OnlyAMissingOrEmptyFileMeansNoPasswordYet) {
  // Even the first 3 bytes of this line count as a password already set: a present but damaged
  // file never reopens the "no password yet" path.
  const std::string pw = riga_password(*codifica_password("pw"));
  const VeltrNetCase cases[] = {
      {st::State::missing, "", true, ""},
      {st::State::empty, "", true, ""},
      {st::State::bytes, pw, false, ""},
      {st::State::bytes, pw.substr(0, 3), false, ""},  // the closing quote and CR LF lost
      {st::State::link, pw, false, ""},
      {st::State::unreadable, pw, false, "accesso negato"},
      {st::State::folder, "", false, "\xE8 una cartella"},
      {st::State::fifo, "", false, "non \xE8 un file ordinario"},
  };
  for (const VeltrNetCase& c : cases) {
    SCOPED_TRACE(std::string(st::name_of(c.state)) + ", " + std::to_string(c.bytes.size()) +
                 " bytes");
    TempFolder dir;
    st::give(dir.path().string());
    const std::string folder = dir.path().string();
    const std::string path = dir.file("veltr.net");
    st::make(path, c.state, c.bytes);
    st::make(dir.file("data.net"), st::State::bytes, formato_data_net(sample_table()));
    const std::string written = c.state == st::State::link ? path + ".vero" : path;
    const st::Seen before = st::seen(written);

    // An empty answer everywhere: it opens the editor only when no password was ever set.
    const std::string shown = st::as_checker([&folder] {
      // With no password yet, the empty answer opens the editor and the change asks the old
      // password (empty) and then the new one, "nuova"; with a password set, each empty answer is
      // wrong and "nuova" is never asked for.
      Desk desk(folder, {"", "", "nuova"});
      std::string out = "start: " + desk.news() + "\n";
      desk.d.Cmd_dati_base_Click();
      out += "gate: " + desk.news() + (desk.d.editor_esiste() ? " editor" : "") + "\n";
      desk.d.Cmd_change_pw_Click();
      out += "change: " + desk.news();
      return out;
    });

    const std::string closed = "Impossibile leggere " + path + ": " + c.reason +
                               ". Gestione rete bloccata";
    std::string expected;
    // An unreadable file blocks every command with the same notice and no prompt at all.
    if (!c.reason.empty()) {
      expected = "start: asked [] notices [" + closed + "]\ngate: asked [] notices [" + closed +
                 "]\nchange: asked [] notices [" + closed + "]";
    } else if (c.no_password_yet) {
      expected = "start: asked [] notices [" + std::string(kPasswordDaImpostare) +
                 "]\ngate: asked [Inserisci la password] notices [] editor\nchange: asked "
                 "[Inserisci la VECCHIA password / Inserisci la NUOVA password] notices []";
    } else {
      expected =
          "start: asked [] notices []\ngate: asked [Inserisci la password] notices [Password "
          "errata !]\nchange: asked [Inserisci la VECCHIA password] notices [Password errata !]";
    }
    EXPECT_EQ(shown, expected);

    const st::Seen after = st::seen(written);
    // Only here is the file written: it now holds the line for "nuova", owned by the checker.
    if (c.no_password_yet) {
      EXPECT_EQ(after.bytes, riga_password(*codifica_password("nuova")));
      EXPECT_EQ(after.uid, st::checker().uid);
      EXPECT_EQ(after.mode, c.state == st::State::missing ? st::new_file_mode() : 0640u);
    } else {
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(st::temporaries(dir.path()), 0u);
  }
}

TEST(VeltrNetStates, TheCommandsOpenAgainOnceTheFileCanBeRead) {
  TempFolder dir;
  const std::string path = dir.file("veltr.net");
  // A folder in place of the file leaves the password closed.
  std::filesystem::create_directory(path);
  Desk desk(dir.path().string(), {"pw"});
  ASSERT_TRUE(desk.d.password.chiusa());
  // Discards the start's notice, so the check below sees only what the command caused.
  desk.news();

  std::filesystem::remove(path);
  testing::write_bytes(path, riga_password(*codifica_password("pw")));
  // The command reads the file again, asks for the password and opens the editor, which reopens
  // the password.
  desk.d.Cmd_dati_base_Click();
  EXPECT_EQ(desk.news(), "asked [Inserisci la password] notices []");
  EXPECT_TRUE(desk.d.editor_esiste());
  EXPECT_FALSE(desk.d.password.chiusa());
}

}  // namespace
}  // namespace vlt::netcodes
