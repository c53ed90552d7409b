#include "form/error_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

namespace vlt {
namespace {

bool has_digit(const std::string& s) { return s.find_first_of("0123456789") != std::string::npos; }

// Every error the calls of a read or a save are documented to give (open, stat, lstat, fstat,
// readlink, read, pread, pwrite, fsync, ftruncate, fchmod, fchown, rename, unlink, flock,
// faccessat, the *xattr calls, opendir), and what network and encrypted file systems add.
const int kErrors[] = {
    EACCES, EPERM,   ENOSPC,       EDQUOT,    EROFS,     ENOENT,     ENOTDIR,  EISDIR,
    ENAMETOOLONG,    EFBIG,        EIO,       ELOOP,     EBUSY,      EXDEV,    EMFILE,
    ENFILE, ENOMEM,  ETXTBSY,      EAGAIN,    EINTR,     ESTALE,     ENXIO,    ENODEV,
    EOVERFLOW,       EMLINK,       ENOTEMPTY, EEXIST,    EINVAL,     EBADF,    EFAULT,
    ENOTSUP,         EOPNOTSUPP,   ENOLCK,    ETIMEDOUT, ENOTCONN,   EHOSTDOWN, EHOSTUNREACH,
    ENETUNREACH,     ECONNRESET,   ECONNREFUSED, ECONNABORTED, EDEADLK, ENODATA, ERANGE,
    ENOSYS, ENOMEDIUM, EREMOTEIO,  ENOKEY,    EUCLEAN,   EWOULDBLOCK, ESPIPE,  EPIPE,
};

TEST(ErrorTexts, EveryErrorOfAReadOrASaveIsSaidInWords) {
  for (const int err : kErrors) {
    SCOPED_TRACE(err);
    for (const bool writing : {true, false}) {
      const std::string text = error_text(err, writing);
      EXPECT_TRUE(known_error(err));
      EXPECT_FALSE(text.empty());
      EXPECT_FALSE(has_digit(text)) << text;
    }
  }
}

TEST(ErrorTexts, TheTableHoldsEachErrorOnce) {
  std::set<int> seen;
  for (const ErrorText& row : kErrorTexts) {
    EXPECT_TRUE(seen.insert(row.error).second) << row.error;
    EXPECT_FALSE(std::string(row.text).empty());
  }
}

TEST(ErrorTexts, SomeSayWhatTheUserCanDo) {
  struct Case {
    int error;
    bool writing;
    const char* text;
  };
  const Case cases[] = {
      {EACCES, true, "accesso negato"},
      {ENOSPC, true, "disco pieno"},
      {EIO, false, "errore del disco"},
      {EISDIR, true, "al suo posto c'\xE8 una cartella"},
      {EISDIR, false, "\xE8 una cartella"},
      {ELOOP, false, "troppi collegamenti simbolici (forse un ciclo)"},
      {EBUSY, true, "file in uso dal sistema"},
      {EXDEV, true, "cartella su un altro disco"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(error_text(c.error, c.writing), c.text);
  }
}

// An error no call here is known to give still says it is one, with its number to look up.
TEST(ErrorTexts, AnUnknownErrorIsNamedAsSuch) {
  EXPECT_FALSE(known_error(9999));
  EXPECT_EQ(error_text(9999, true), "errore imprevisto del sistema (codice 9999)");
}

}  // namespace
}  // namespace vlt
