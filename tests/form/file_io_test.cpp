#include "form/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vlt {
namespace {

namespace fs = std::filesystem;

class Folder : public ::testing::Test {
 protected:
  Folder() : dir(fs::temp_directory_path() / ("vlt_file_io_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() override { fs::remove_all(dir); }

  std::string file(const char* name) const { return (dir / name).string(); }
  static std::string slurp(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static void put(const std::string& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
  std::size_t entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {})); }

  fs::path dir;
};

TEST_F(Folder, ReplacingKeepsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  put(file("old"), "old content");
  ASSERT_TRUE(replace_file(file("old"), all).ok);
  EXPECT_EQ(slurp(file("old")), all);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(Folder, AFailureKeepsTheTargetAndLeavesNoTemporaryFile) {
  // A folder in place of the file: it cannot be replaced by a file.
  fs::create_directory(file("data.net"));
  put(file("data.net") + "/inside", "kept");
  const FileWrite busy = replace_file(file("data.net"), "new");
  EXPECT_FALSE(busy.ok);
  EXPECT_EQ(busy.reason, "al suo posto c'\xE8 una cartella");
  EXPECT_EQ(slurp(file("data.net") + "/inside"), "kept");
  EXPECT_EQ(entries(), 1u);

  const FileWrite nowhere = replace_file(file("no/such/folder/data.net"), "new");
  EXPECT_FALSE(nowhere.ok);
  EXPECT_EQ(nowhere.reason, "cartella inesistente");
}

TEST_F(Folder, ALinkIsFollowedAndPermissionsAreKept) {
  fs::create_directory(dir / "real");
  put(file("real/data.net"), "old");
  fs::permissions(file("real/data.net"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real/data.net", file("data.net"));
  ASSERT_TRUE(replace_file(file("data.net"), "new").ok);
  EXPECT_TRUE(fs::is_symlink(file("data.net")));
  EXPECT_EQ(slurp(file("real/data.net")), "new");
  EXPECT_EQ(fs::status(file("real/data.net")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Folder, ReadingBoundsTheSizeAndRefusesWhatIsNotAFile) {
  put(file("f"), "0123456789");
  EXPECT_EQ(read_file_bytes(file("f"), 0, 4), "0123");
  EXPECT_EQ(read_file_bytes(file("f"), 10, 100), "0123456789");
  EXPECT_FALSE(read_file_bytes(file("f"), 11, 100).has_value());
  EXPECT_FALSE(read_file_bytes(file("none"), 0, 100).has_value());
  EXPECT_FALSE(read_file_bytes(dir.string(), 0, 100).has_value());
}

// Notices are Latin-1 like every text of the program, whatever the file system's encoding.
TEST(PathForNotice, IsLatin1) {
  struct Case {
    std::string path;  // UTF-8, as the file system gives it
    std::string shown;
  };
  const Case cases[] = {
      {"/dati/citt\xC3\xA0/data.net", "/dati/citt\xE0/data.net"},
      {"/\xC3\xBF\xC2\xB0", "/\xFF\xB0"},
      {"/\xE2\x82\xAC", "/?"},      // the euro sign has no Latin-1 byte
      {"/caff\xE8/x", "/caff?/x"},  // not UTF-8: a mark for the stray byte
      {"/\xC3", "/?"},
      {"/\xF0\x9F\x98\x80z", "/?z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(path_for_notice(c.path), c.shown);
  }
}

}  // namespace
}  // namespace vlt
