/*
 * Checks the .cnf configuration format and its file handling. cnf_text writes each byte of a
 * Record as a decimal line ended by CR LF, and parse_cnf reads such text back into a CnfRead. A
 * CnfRead holds the record, or an Italian notice in error when the text is refused. read_cnf and
 * write_cnf do the same against real paths. A save goes through a temporary file, so a failed save
 * leaves the target and its folder as they were. The file_states helpers build each kind of path a
 * user may meet, run the calls as the checking user, and compare the notices and the file left
 * behind.
 */
#include "record/cnf_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../file_states.h"
#include "record_fixtures.h"

namespace vlt::record {
namespace {

using testing::example_record;
using testing::kExamplePacket;
using testing::put;
using testing::slurp;
using testing::TempFolder;

// The lines of `values`, each with `end` after it.
std::string lines(const std::vector<int>& values, const std::string& end = "\r\n") {
  std::string s;
  // Every value gets the ending, the last one too.
  for (int v : values) s += std::to_string(v) + end;
  return s;
}

// The 57 bytes of the example packet, as ints.
std::vector<int> example_values() { return {kExamplePacket.begin(), kExamplePacket.end()}; }

TEST(CnfText, OneDecimalLinePerByteWithCrLf) {
  const std::string text = cnf_text(example_record());
  // The example starts with the values 10 and 80 and ends with 216 and 13.
  EXPECT_EQ(text.substr(0, 8), "10\r\n80\r\n");
  EXPECT_EQ(text.substr(text.size() - 9), "216\r\n13\r\n");
  EXPECT_EQ(text, lines(example_values()));

  Record low{}, high{};
  high.fill(255);
  // Fifty-seven values of 0 take 3 bytes each ("0\r\n"), which makes 171; of 255, 5 bytes each,
  // which makes 285.
  EXPECT_EQ(cnf_text(low).size(), 171u);
  EXPECT_EQ(cnf_text(high).size(), 285u);
  EXPECT_EQ(cnf_text(high).substr(0, 5), "255\r\n");
  EXPECT_EQ(cnf_text(low).substr(0, 3), "0\r\n");
}

TEST(CnfSaveName, KeepsOnlyTheExactExtensions) {
  // Only an exact ".cnf" or ".CNF" ending is kept. A mixed-case or later extension gets ".cnf"
  // added, and an empty name becomes ".cnf".
  const std::pair<const char*, const char*> cases[] = {
      {"prova", "prova.cnf"},         {"prova.cnf", "prova.cnf"},
      {"prova.CNF", "prova.CNF"},     {"prova.Cnf", "prova.Cnf.cnf"},
      {"/a/b.cnf.txt", "/a/b.cnf.txt.cnf"}, {"", ".cnf"}};
  for (const auto& [chosen, written] : cases) EXPECT_EQ(cnf_save_name(chosen), written) << chosen;
}

TEST(CnfParse, ReadsWhatTheWriterWritesAndTheHarmlessVariants) {
  Record high{};
  high.fill(255);
  // Round trips for the example, the all-zero and the all-255 records.
  for (const Record& r : {example_record(), Record{}, high}) {
    const CnfRead read = parse_cnf(cnf_text(r));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.record, r);
  }
  std::string commas;
  for (int v : example_values()) commas += std::to_string(v) + ",";
  std::string last_unended = lines(example_values());
  // Drops the final CR LF, two characters.
  last_unended.resize(last_unended.size() - 2);
  // Values may be split by CR, LF, CR LF or commas, with blanks after the digits; anything beyond
  // the 57th value is ignored.
  const std::pair<const char*, std::string> variants[] = {
      {"more than 57 values", lines(example_values()) + "1\r\n2\r\n"},
      {"anything after the 57th value", lines(example_values()) + "not read \x01\xff"},
      {"LF line ends", lines(example_values(), "\n")},
      {"CR line ends", lines(example_values(), "\r")},
      {"comma-separated", commas},
      {"blanks around the digits", lines(example_values(), " \t\r\n")},
      {"no line end after the last value", last_unended},
  };
  for (const auto& [what, text] : variants) {
    const CnfRead read = parse_cnf(text);
    ASSERT_TRUE(read.ok()) << what << ": " << read.error;
    EXPECT_EQ(read.record, example_record()) << what;
  }
}

TEST(CnfParse, RefusesWhatIsNotAConfiguration) {
  // Builds the example text with one item replaced; index is zero-based while notices count from
  // 1, so with(4, ...) reports value 5.
  auto with = [](std::size_t index, const std::string& item) {
    std::vector<std::string> items;
    for (int v : example_values()) items.push_back(std::to_string(v));
    items[index] = item;
    std::string s;
    for (const auto& i : items) s += i + "\r\n";
    return s;
  };
  // The fixed seed makes the noise the same on every run.
  std::mt19937 rng(20240611);
  std::string noise(3000, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  std::vector<int> short_values = example_values();
  short_values.pop_back();
  std::string empty_line = lines(example_values());
  // Offset 8 falls just after "10\r\n80\r\n", so the empty line leaves value 3 missing.
  empty_line.insert(8, "\r\n");  // after the second value

  // A string of digits only is "fuori range" when above 255, even a megabyte of nines. A sign,
  // point, quote, exponent, letter, inner blank, NUL or a megabyte of leading blanks is "non
  // valido".
  const std::pair<std::string, std::string> cases[] = {
      {"File non valido: vuoto.", ""},
      {"File non valido: solo 56 valori.", lines(short_values)},
      {"File non valido: valore 1 fuori range.", with(0, "256")},
      {"File non valido: valore 57 fuori range.", with(56, "1000")},
      {"File non valido: valore 3 mancante.", empty_line},
      {"File non valido: valore 5 non valido.", with(4, "-1")},
      {"File non valido: valore 5 non valido.", with(4, "+1")},
      {"File non valido: valore 5 non valido.", with(4, "1.5")},
      {"File non valido: valore 5 non valido.", with(4, "\"12\"")},
      {"File non valido: valore 5 non valido.", with(4, "1e2")},
      {"File non valido: valore 5 non valido.", with(4, "abc")},
      {"File non valido: valore 5 non valido.", with(4, "1 2")},
      {"File non valido: valore 5 non valido.", with(4, std::string("1\0", 2))},
      {"File non valido: valore 5 non valido.", with(4, std::string(1 << 20, ' ') + "1")},
      {"File non valido: valore 5 fuori range.", with(4, std::string(1 << 20, '9'))},
  };
  for (const auto& [error, text] : cases) {
    const CnfRead read = parse_cnf(text);
    EXPECT_EQ(read.error, error) << text.substr(0, 40);
  }
  // Random bytes are refused; only the failure is checked, not which notice.
  EXPECT_FALSE(parse_cnf(noise).ok());
}

TEST(CnfParse, SurvivesRandomDamageToAValidFile) {
  std::mt19937 rng(7);
  const std::string good = cnf_text(example_record());
  for (int round = 0; round < 3000; ++round) {
    std::string text = good;
    // Each of the 3000 rounds makes 1 to 8 changes: overwrite a byte, erase 1 to 5 bytes, or
    // insert a byte.
    const int changes = 1 + static_cast<int>(rng() % 8);
    for (int i = 0; i < changes; ++i) {
      const std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text[at] = static_cast<char>(rng()); break;
        case 1: text.erase(at, 1 + rng() % 5); break;
        default: text.insert(at, 1, static_cast<char>(rng())); break;
      }
      // Stopping once the text is empty avoids taking a position modulo zero.
      if (text.empty()) break;
    }
    const CnfRead read = parse_cnf(text);
    // Parsing must succeed or fail with the standard prefix; any other outcome fails the round.
    EXPECT_TRUE(read.ok() || read.error.rfind("File non valido: ", 0) == 0) << read.error;
  }
}

TEST(CnfFile, WritesThroughATemporaryAndReplacesAnExistingFile) {
  TempFolder dir;
  const std::string path = dir.file("prova.cnf");
  // The old content is longer than any configuration, so a write that did not replace the whole
  // file would leave a tail and the comparison would fail.
  put(path, "old content that is longer than any configuration file could ever be ...");
  ASSERT_EQ(write_cnf(path, example_record()).notice, "");
  EXPECT_EQ(slurp(path), cnf_text(example_record()));
  EXPECT_EQ(dir.entries(), 1u);  // no temporary left behind
  const CnfRead read = read_cnf(path);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.record, example_record());
}

// A name that leads back to itself: the notice says so in words.
TEST(CnfFile, ALoopOfSymbolicLinksIsSaidInWords) {
  TempFolder dir;
  // a.cnf and b.cnf point at each other, so resolving either never ends.
  std::filesystem::create_symlink("b.cnf", dir.file("a.cnf"));
  std::filesystem::create_symlink("a.cnf", dir.file("b.cnf"));
  EXPECT_EQ(read_cnf(dir.file("a.cnf")).error,
            "Impossibile leggere il file: troppi collegamenti simbolici (forse un ciclo).");
}

TEST(CnfFile, AFailedWriteSaysWhyAndLeavesTheFolderAsItWas) {
  TempFolder dir;
  EXPECT_EQ(write_cnf(dir.file("missing/prova.cnf"), example_record()).notice,
            "Salvataggio non riuscito: cartella inesistente.");
  // The failed save creates nothing in the folder.
  EXPECT_EQ(dir.entries(), 0u);

  const std::string folder = dir.file("prova.cnf");
  // A folder stands at the target name; the save is refused and the folder's contents survive.
  std::filesystem::create_directory(folder);
  put(folder + "/inside", "kept");
  EXPECT_NE(write_cnf(folder, example_record()).notice, "");
  EXPECT_EQ(slurp(folder + "/inside"), "kept");
  EXPECT_EQ(dir.entries(), 1u);
}

TEST(CnfFile, AWriteFailingPartWayLeavesTheExistingFileWhole) {
  TempFolder dir;
  const std::string path = dir.file("prova.cnf");
  const std::string previous = lines(std::vector<int>(57, 1));
  put(path, previous);
  std::string error;
  {
    // The limit holds only inside this block. Any 57-line text is at least 171 bytes, so the write
    // fails part way.
    file_states::FileSizeLimit limit(100);
    error = write_cnf(path, example_record()).notice;
  }
  EXPECT_EQ(error.rfind("Salvataggio non riuscito: ", 0), 0u) << error;
  // The earlier file, 57 lines of "1", is still whole.
  EXPECT_EQ(slurp(path), previous);
  EXPECT_EQ(dir.entries(), 1u);
}

// A .cnf in each state a desk may leave it in: what opening it says, then what a save over it
// says and leaves. Nothing is ever left worse than it was, and nothing makes the reader wait.
TEST(CnfFile, EveryStateOfAFileOpensAndSavesSafely) {
  namespace st = file_states;
  const std::string valid = lines(example_values());
  std::vector<int> fewer = example_values();
  fewer.pop_back();
  // The save notice for the unreadable file depends on this flag of the checker.
  const bool dropped = st::checker().dropped;
  struct Case {
    st::State state;
    std::string bytes;
    std::string opened;  // the open command's notice, empty when the file opens
    std::string saved;   // the save command's notice, empty when it is written
  };
  const Case cases[] = {
      {st::State::missing, "", "Impossibile aprire il file.", ""},
      {st::State::empty, "", "File non valido: vuoto.", ""},
      {st::State::bytes, lines(fewer), "File non valido: solo 56 valori.", ""},
      {st::State::bytes, "abc\r\n", "File non valido: valore 1 non valido.", ""},
      {st::State::bytes, valid, "", ""},
      {st::State::link, valid, "", ""},
      // Root's own file in the user's folder is not given away; the user may write his own.
      {st::State::unreadable, valid, "Impossibile leggere il file: accesso negato.",
       dropped ? "Salvataggio non riuscito: accesso negato." : ""},
      {st::State::folder, "", "File non valido: \xE8 una cartella.",
       "Salvataggio non riuscito: al suo posto c'\xE8 una cartella."},
      {st::State::fifo, "", "File non valido: non \xE8 un file ordinario.",
       "Salvataggio non riuscito: non \xE8 un file ordinario."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(st::name_of(c.state)) + ", " + std::to_string(c.bytes.size()) +
                 " bytes");
    TempFolder dir;
    st::give(dir.path().string());
    const std::string path = dir.file("prova.cnf");
    st::make(path, c.state, c.bytes);
    // A link's target is the file ending in ".vero", so checking that target shows the save wrote
    // through the link.
    const std::string written = c.state == st::State::link ? path + ".vero" : path;
    const st::Seen before = st::seen(written);

    // Both calls run as the checker and are joined as "open|save", so one comparison covers both
    // notices.
    EXPECT_EQ(st::as_checker([&path] {
                const std::string opened = read_cnf(path).error;
                return opened + "|" + write_cnf(path, example_record()).notice;
              }),
              c.opened + "|" + c.saved);

    const st::Seen after = st::seen(written);
    // A successful save leaves the example text. A new file gets the checker's owner and the
    // new-file mode; an existing file keeps its own.
    if (c.saved.empty()) {
      EXPECT_EQ(after.bytes, cnf_text(example_record()));
      EXPECT_EQ(after.uid, before.kind == "none" ? st::checker().uid : before.uid);
      EXPECT_EQ(after.mode, before.kind == "none" ? st::new_file_mode() : before.mode);
    } else {
      // A refused save leaves the file exactly as it was seen before.
      EXPECT_EQ(after, before);
    }
    EXPECT_EQ(st::temporaries(dir.path()), 0u);
  }
  // /dev/zero is endless; it is refused as not a regular file.
  EXPECT_EQ(read_cnf("/dev/zero").error, "File non valido: non \xE8 un file ordinario.");
  TempFolder dir;
  const std::string big = dir.file("big.cnf");
  // Four MiB of 'x' after a valid text still opens.
  put(big, valid + std::string(4 << 20, 'x'));
  EXPECT_TRUE(read_cnf(big).ok());  // only the beginning is read
}

}  // namespace
}  // namespace vlt::record
