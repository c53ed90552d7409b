/*
 * Tests the open and save commands of FileCommands against a fake window, fake dialogs and a fake
 * host that share one call log. Each command is expected to stop the refresh, end the link, show
 * its dialog and restart the refresh, whatever the outcome. Open refills the protocol list before
 * the dialog and decodes the chosen file into the window. Save builds the packet and writes it
 * under the chosen name. Failing inputs must leave one notice and an unchanged window or file, and
 * injected file-call faults show what a save reports against what actually reached the disk.
 */
#include "record/file_commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include <random>
#include <string>
#include <vector>

#include "record/cnf_file.h"
#include "record_fixtures.h"
#include "test_support/faulty_file_calls.h"

namespace vlt::record {
namespace {

using testing::example_record;
using testing::FakeDialogs;
using testing::FakeHost;
using testing::kExamplePacket;
using testing::put;
using testing::slurp;
using testing::snapshot;
using testing::TempFolder;
using testing::Window;

// The protocol rows the open command leaves in place: the Q/QV list, whose fifth row is "KZT 63"
// where the QX list has a blank row.
const std::vector<std::string> kQQVRows{"MERIDAN", "KZT 61", "DWQ", "KZT 62", "KZT 63", "RV 700"};

class FileCommandsTest : public ::testing::Test {
 protected:
  std::vector<std::string> log;
  Window w;
  FakeDialogs dialogs{log};
  FakeHost host{log};
  TempFolder dir;
  // Declared after the members it borrows, so every reference it takes is already constructed;
  // dialogs and host write into the same log so the tests can check the order of their calls.
  FileCommands commands{w.cfg, w.net, dialogs, host, w.notify};

  // The log line FakeDialogs writes for each dialog: the kind, the filter, then the filter index
  // 1.
  const std::string kShownOpen = "open " + std::string(kCnfFilter) + " 1";
  const std::string kShownSave = "save " + std::string(kCnfFilter) + " 1";
};

// Expects open to run stop_refresh, end_link, the dialog and start_refresh in that order and to
// keep the window's model while taking every value from the file.
TEST_F(FileCommandsTest, OpenEndsTheLinkFillsTheQQVRowsThenDecodesTheFile) {
  put(dir.file("prova.cnf"), cnf_text(example_record()));
  w.cfg.Cmb_protocollo.select(4);  // a "QX" row, lost to the refill
  w.cfg.Check2.enabled = false;     // only the save enables it
  dialogs.answer = dir.file("prova.cnf");
  // Runs inside the dialog, so it checks that the refill to the Q/QV rows with nothing selected
  // has already happened before a file is chosen.
  dialogs.while_shown = [&] {
    EXPECT_EQ(w.cfg.Cmb_protocollo.items(), kQQVRows);
    EXPECT_EQ(w.cfg.Cmb_protocollo.list_index(), -1);
  };
  EXPECT_TRUE(commands.Cmd_open_report_Click());
  EXPECT_EQ(log, (std::vector<std::string>{"stop_refresh", "end_link", kShownOpen, "start_refresh"}));
  EXPECT_EQ(w.cfg.dati_rec, kExamplePacket);
  EXPECT_EQ(w.cfg.Txt_cod_periferica.text, "1000");
  EXPECT_EQ(w.cfg.Cmb_protocollo.text(), "DWQ");
  EXPECT_EQ(w.cfg.model(), kModelQX);  // the file does not change the model
  EXPECT_FALSE(w.cfg.Check2.enabled);
  EXPECT_TRUE(w.notices.empty());
}

// With Check2 set, the open leaves four protocol rows, and the value read from the file selects
// the third row, "DWQ".
TEST_F(FileCommandsTest, OpenUnderConfigOldLeavesFourRowsTheOneReadSelected) {
  put(dir.file("prova.cnf"), cnf_text(example_record()));
  w.cfg.Check2.value = 1;
  dialogs.answer = dir.file("prova.cnf");
  EXPECT_TRUE(commands.Cmd_open_report_Click());
  EXPECT_EQ(w.cfg.Cmb_protocollo.list_count(), 4);
  EXPECT_EQ(w.cfg.Cmb_protocollo.list_index(), 2);  // "DWQ"
}

// No answer is set, so the fake dialog returns nothing, which the command treats as a cancel.
TEST_F(FileCommandsTest, CancelledOpenIsSilentAndKeepsTheWindow) {
  testing::set_example(w);
  w.cfg.dati_rec = {1, 2, 3};
  const std::string before = snapshot(w.cfg);
  EXPECT_FALSE(commands.Cmd_open_report_Click());
  EXPECT_TRUE(w.notices.empty());
  EXPECT_EQ(snapshot(w.cfg), before);
  EXPECT_EQ(w.cfg.dati_rec, (std::vector<std::uint8_t>{1, 2, 3}));
  // The protocol list is the one part that still changes on cancel, because the refill comes
  // before the dialog.
  EXPECT_EQ(w.cfg.Cmb_protocollo.items(), kQQVRows);
  EXPECT_EQ(w.cfg.Cmb_protocollo.list_index(), -1);
  EXPECT_EQ(log.back(), "start_refresh");
}

// Covers files that are malformed in varied ways, plus paths that are not regular files, and
// requires each to fail with exactly one non-empty notice while the window and dati_rec stay as
// they were.
TEST_F(FileCommandsTest, OpenOfWhatIsNotAConfigurationSaysSoAndKeepsTheWindow) {
  std::string values_56;
  // One value fewer than the 57 bytes of kExamplePacket.
  for (int i = 0; i < 56; ++i) values_56 += "1\r\n";
  std::string with_256 = cnf_text(example_record());
  with_256.replace(0, 2, "256");
  std::string empty_lines = cnf_text(example_record());
  empty_lines.insert(0, "\r\n\r\n");
  // A fixed seed keeps the noise identical on every run.
  std::mt19937 rng(99);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  // A directory named like a configuration file, opened through the "a folder" case.
  std::filesystem::create_directory(dir.file("folder.cnf"));

  const std::pair<const char*, std::string> files[] = {
      {"56 values", values_56},
      {"256", with_256},
      {"text", "[settings]\r\nport=com 1\r\n"},
      {"empty lines", empty_lines},
      {"a 1 MB line", std::string(1 << 20, '7') + "\r\n"},
      {"binary noise", noise},
      {"an empty file", ""},
  };
  std::vector<std::pair<std::string, std::string>> paths;
  for (const auto& [what, bytes] : files) {
    paths.emplace_back(what, dir.file(std::string(what) + ".cnf"));
    put(paths.back().second, bytes);
  }
  paths.emplace_back("a missing file", dir.file("missing.cnf"));
  paths.emplace_back("a folder", dir.file("folder.cnf"));
  // A device that yields endless zero bytes, so reading it to the end would never finish.
  paths.emplace_back("a device", "/dev/zero");

  testing::set_example(w);
  w.cfg.dati_rec = kExamplePacket;
  const std::string before = snapshot(w.cfg);
  for (const auto& [what, path] : paths) {
    SCOPED_TRACE(what);
    // Cleared on every pass so that the one-notice check and log.back() look only at this path.
    w.notices.clear();
    log.clear();
    dialogs.answer = path;
    EXPECT_FALSE(commands.Cmd_open_report_Click());
    ASSERT_EQ(w.notices.size(), 1u);
    EXPECT_FALSE(w.notices[0].empty());
    EXPECT_EQ(snapshot(w.cfg), before);
    EXPECT_EQ(w.cfg.dati_rec, kExamplePacket);
    EXPECT_EQ(log.back(), "start_refresh");
  }
}

// The answer has no extension, yet the file appears as prova.cnf, and the single folder entry
// shows no other file was left beside it.
TEST_F(FileCommandsTest, SaveEndsTheLinkAndWritesTheNewPacketUnderTheSaveName) {
  testing::set_example(w);
  w.cfg.Check2.enabled = false;
  dialogs.answer = dir.file("prova");
  EXPECT_TRUE(commands.Cmd_salva_report_Click());
  EXPECT_EQ(log, (std::vector<std::string>{"stop_refresh", "end_link", kShownSave, "start_refresh"}));
  EXPECT_TRUE(w.cfg.Check2.enabled);
  // Save restores the model's own protocol list (QX here) with the third row selected, whereas
  // open leaves the Q/QV rows.
  EXPECT_EQ(w.cfg.Cmb_protocollo.items(), lista_protocolli(kModelQX));  // unlike the open
  EXPECT_EQ(w.cfg.Cmb_protocollo.list_index(), 2);
  EXPECT_EQ(slurp(dir.file("prova.cnf")), cnf_text(example_record()));
  EXPECT_EQ(dir.entries(), 1u);
  EXPECT_TRUE(w.notices.empty());
}

// The 0xEE marker in pack shows that a cancelled save never starts building a packet.
TEST_F(FileCommandsTest, CancelledSaveIsSilentAndBuildsNothing) {
  testing::set_example(w);
  w.cfg.pack = {0xEE};
  EXPECT_FALSE(commands.Cmd_salva_report_Click());
  EXPECT_TRUE(w.notices.empty());
  EXPECT_EQ(w.cfg.pack, std::vector<std::uint8_t>{0xEE});
  EXPECT_EQ(dir.entries(), 0u);
  EXPECT_EQ(log.back(), "start_refresh");
}

// The first save writes a good file; the second must fail its range check and leave that earlier
// file byte for byte.
TEST_F(FileCommandsTest, FailedBuildWritesNothingEvenWithAnEarlierGoodPacket) {
  testing::set_example(w);
  dialogs.answer = dir.file("prova.cnf");
  ASSERT_TRUE(commands.Cmd_salva_report_Click());
  const std::string first = slurp(dir.file("prova.cnf"));

  // The peripheral code changes before the failing check, so a partial build reaching the file
  // would show up in its contents.
  w.cfg.Txt_cod_periferica.text = "2000";  // a new value, then a failing check after it
  w.cfg.Txt_rx1.text = "100";
  EXPECT_FALSE(commands.Cmd_salva_report_Click());
  EXPECT_EQ(w.notices, std::vector<std::string>{"Frequenza RX Ch1 fuori range!"});
  EXPECT_EQ(slurp(dir.file("prova.cnf")), first);
  EXPECT_EQ(dir.entries(), 1u);
}

// The parent folder does not exist, so the write fails and the notice names that reason.
TEST_F(FileCommandsTest, SaveThatCannotWriteSaysWhy) {
  testing::set_example(w);
  dialogs.answer = dir.file("missing/prova.cnf");
  EXPECT_FALSE(commands.Cmd_salva_report_Click());
  EXPECT_EQ(w.notices, std::vector<std::string>{"Salvataggio non riuscito: cartella inesistente."});
  EXPECT_EQ(log.back(), "start_refresh");
}

// The save command on a folder that cannot be flushed after the rename, and on a name that cannot
// be renamed over: what the notice and the result say is what is on disk.
TEST_F(FileCommandsTest, SaveActsOnTheFileOnDisk) {
  // call names the faulted file call and error the errno it returns; in_place says whether the new
  // contents must end up in the file's original inode, and an empty notice means no notice at all.
  struct Case {
    const char* what;
    const char* call;
    int error;
    bool in_place;
    std::string notice;
  };
  const std::string path = dir.file("prova.cnf");
  const Case cases[] = {
      {"the folder not flushed", "fsync folder", EIO, false,
       "Salvataggio di " + path +
           " avvenuto, ma non confermato dal disco (errore del disco): il file nuovo potrebbe "
           "andare perso con un'interruzione di corrente"},
      {"a file mounted on its own", "rename", EBUSY, true, ""},
      {"the folder on another device", "rename", EXDEV, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores an old file before each case, so the inode in before belongs to the file the save
    // is about to replace.
    put(path, "old");
    struct stat before{};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    test_support::FaultyFileCalls calls;
    // Fails only the named call with the case's errno; every other call returns 0 and goes
    // through.
    calls.fault = [&c](const test_support::FaultyFileCalls::Call& call) {
      return call.name == c.call ? c.error : 0;
    };
    // A separate command object per case, built with the faulty calls instead of the default ones.
    FileCommands faulty{w.cfg, w.net, dialogs, host, w.notify, calls};
    testing::set_example(w);
    w.notices.clear();
    dialogs.answer = path;
    // Every case counts as a save: the new contents are on disk even when the rename or the folder
    // flush failed.
    EXPECT_TRUE(faulty.Cmd_salva_report_Click());
    EXPECT_EQ(slurp(path), cnf_text(example_record()));
    struct stat after{};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Same inode means the bytes were written into the existing file; a new inode means a new file
    // was renamed over it.
    EXPECT_EQ(after.st_ino == before.st_ino, c.in_place);
    EXPECT_EQ(w.notices, c.notice.empty() ? std::vector<std::string>{}
                                          : std::vector<std::string>{c.notice});
    // No temporary file may be left in the folder, whichever call failed.
    EXPECT_EQ(dir.entries(), 1u);
  }
}

}  // namespace
}  // namespace vlt::record
