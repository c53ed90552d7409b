// data.net and veltr.net saved by the directory's own commands while the system's calls fail as
// real desks make them fail: a folder that cannot be flushed after the new file took its name,
// and a name that cannot be renamed over (a file mounted on its own, another device).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <deque>
#include <string>
#include <vector>

#include "helpers.h"
#include "netcodes/directory.h"
#include "test_support/faulty_file_calls.h"

namespace vlt::netcodes {
namespace {

using testing::read_bytes;
using testing::sample_table;
using testing::TempFolder;
using testing::write_bytes;
using Call = test_support::FaultyFileCalls::Call;

ino_t inode_of(const std::string& path) {
  struct stat s{};
  return ::stat(path.c_str(), &s) == 0 ? s.st_ino : 0;
}

constexpr const char* kAtRisk =
    " avvenuto, ma non confermato dal disco (errore del disco): il file nuovo potrebbe andare "
    "perso con un'interruzione di corrente";

struct Fault {
  const char* what;
  const char* call;
  int error;
  bool in_place;        // the name kept its file: written in place
  const char* notice;   // after "Salvataggio di <path>"; empty for none
};
const Fault kFaults[] = {
    {"the folder not flushed", "fsync folder", EIO, false, kAtRisk},
    {"a file mounted on its own", "rename", EBUSY, true, ""},
    {"the folder on another device", "rename", EXDEV, true, ""},
};

// The directory of a folder, its password "vecchia", data.net a whole table.
struct Desk {
  explicit Desk(TempFolder& dir)
      : d(centrale, perif,
          [this](const std::string&) {
            std::string a = answers.empty() ? "" : answers.front();
            if (!answers.empty()) answers.pop_front();
            return a;
          },
          [this](const std::string& m) { notices.push_back(m); },
          PercorsiDirectory{dir.file("data.net"), dir.file("veltr.net"),
                            [&dir] { return dir.file("data.net"); }, &calls}) {
    d.leggi_password();
    d.avvio_selettori();
  }
  test_support::FaultyFileCalls calls;
  ComboBox centrale{"Non trovato"};
  ComboBox perif{"Non associato"};
  std::deque<std::string> answers;
  std::vector<std::string> notices;
  Directory d;
};

void fail(test_support::FaultyFileCalls& calls, const Fault& f) {
  calls.fault = [f](const Call& c) { return c.name == f.call ? f.error : 0; };
}

TEST(SaveFaults, CambiaPasswordActsOnTheFileOnDisk) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.what);
    TempFolder dir;
    const std::string path = dir.file("veltr.net");
    write_bytes(path, riga_password(*codifica_password("vecchia")));
    Desk desk(dir);
    ASSERT_EQ(desk.d.password.Password, "vecchia");
    const ino_t before = inode_of(path);
    fail(desk.calls, f);
    desk.answers = {"vecchia", "nuova"};
    desk.d.Cmd_change_pw_Click();
    desk.calls.fault = {};
    EXPECT_EQ(read_bytes(path), riga_password(*codifica_password("nuova")));
    EXPECT_EQ(inode_of(path) == before, f.in_place);
    const std::vector<std::string> expected =
        *f.notice ? std::vector<std::string>{"Salvataggio di " + path + f.notice}
                  : std::vector<std::string>{};
    EXPECT_EQ(desk.notices, expected);
    EXPECT_EQ(desk.d.password.Password, "nuova");

    // In this session as after a restart, only the new password opens the editor.
    desk.notices.clear();
    desk.answers = {"vecchia"};
    desk.d.Cmd_dati_base_Click();
    EXPECT_EQ(desk.notices, std::vector<std::string>{kPasswordErrata});
    desk.answers = {"nuova"};
    desk.d.Cmd_dati_base_Click();
    EXPECT_TRUE(desk.d.editor_esiste() && desk.d.editor().visible);
    EXPECT_EQ(dir.entries(), 1u) << "no temporary file left";
  }
}

TEST(SaveFaults, EditorOkActsOnTheFileOnDisk) {
  for (const Fault& f : kFaults) {
    SCOPED_TRACE(f.what);
    TempFolder dir;
    const std::string path = dir.file("data.net");
    write_bytes(path, formato_data_net(sample_table()));
    Desk desk(dir);
    desk.notices.clear();  // no password yet
    Form_dati& ed = desk.d.editor();
    ed.show();
    desk.centrale.add_item("filled");
    const ino_t before = inode_of(path);
    fail(desk.calls, f);
    ed.Txt_c[0].text = "Prima";
    ed.cmd_ok_Click();
    desk.calls.fault = {};
    EXPECT_EQ(read_bytes(path).substr(1, 20), right_fit("Prima", LUNG_NOME));
    EXPECT_EQ(inode_of(path) == before, f.in_place);
    const std::vector<std::string> expected =
        *f.notice ? std::vector<std::string>{"Salvataggio di " + path + f.notice}
                  : std::vector<std::string>{};
    EXPECT_EQ(desk.notices, expected);
    EXPECT_FALSE(ed.visible) << "saved: the editor is done";
    EXPECT_EQ(desk.centrale.list_count(), 0) << "the selectors are emptied, as after any save";

    // The editor knows the bytes it wrote: its next "OK" writes over them.
    desk.notices.clear();
    ed.show();
    ed.Txt_c[0].text = "Seconda";
    ed.cmd_ok_Click();
    EXPECT_TRUE(desk.notices.empty()) << desk.notices.front();
    EXPECT_EQ(read_bytes(path).substr(1, 20), right_fit("Seconda", LUNG_NOME));
    EXPECT_EQ(dir.entries(), 1u) << "no temporary file left";
  }
}

}  // namespace
}  // namespace vlt::netcodes
