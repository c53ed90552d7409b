/*
 * Maps a system error number to a phrase for the user through one fixed table, searched front to
 * back, where a row may carry a separate wording for reads. Several numbers share one phrase,
 * through the named constants or repeated strings. A number with no row gets a generic phrase that
 * carries the number itself.
 */
#include "form/error_texts.h"

#include <algorithm>
#include <cerrno>

namespace vlt {
namespace {

// These phrases are shared by several rows below and defined once, so those rows stay alike.
constexpr const char* kNetwork = "disco di rete non raggiungibile";
constexpr const char* kInternal = "errore interno del programma";
constexpr const char* kNoLocks = "il disco non gestisce i blocchi dei file";
constexpr const char* kTooBig = "file troppo grande";

// EOPNOTSUPP and EWOULDBLOCK are the same numbers as ENOTSUP and EAGAIN on Linux.
constexpr ErrorText kRows[] = {
    {EACCES, "accesso negato"},
    {EPERM, "accesso negato"},
    {ENOSPC, "disco pieno"},
    {EDQUOT, "spazio concesso all'utente esaurito"},
    {EROFS, "disco protetto in scrittura"},
    {ENOENT, "cartella inesistente"},
    {ENOTDIR, "cartella inesistente"},
    {EISDIR, "al suo posto c'\xE8 una cartella", "\xE8 una cartella"},
    {ENOTEMPTY, "al suo posto c'\xE8 una cartella"},
    {EEXIST, "nome gi\xE0 in uso"},
    {ENAMETOOLONG, "nome troppo lungo"},
    {EFBIG, kTooBig},
    {EOVERFLOW, kTooBig},
    {EIO, "errore del disco"},
    {EREMOTEIO, "errore del disco"},
    {EUCLEAN, "file system danneggiato"},
    {ELOOP, "troppi collegamenti simbolici (forse un ciclo)"},
    {EMLINK, "troppi collegamenti al file"},
    {EBUSY, "file in uso dal sistema"},
    {ETXTBSY, "file in uso da un programma in esecuzione"},
    {EXDEV, "cartella su un altro disco"},
    {EMFILE, "troppi file aperti"},
    {ENFILE, "troppi file aperti"},
    {ENOMEM, "memoria insufficiente"},
    {EAGAIN, "file bloccato da un altro programma"},
    {EDEADLK, "file bloccato da un altro programma"},
    {ENOLCK, kNoLocks},
    {EINTR, "operazione interrotta"},
    {ESTALE, "file di rete non pi\xF9 disponibile"},
    {ENXIO, "dispositivo non disponibile"},
    {ENODEV, "dispositivo non disponibile"},
    {ENOMEDIUM, "nessun disco nell'unit\xE0"},
    {ETIMEDOUT, "il disco di rete non risponde"},
    {ENOTCONN, kNetwork},
    {EHOSTDOWN, kNetwork},
    {EHOSTUNREACH, kNetwork},
    {ENETUNREACH, kNetwork},
    {ECONNRESET, kNetwork},
    {ECONNREFUSED, kNetwork},
    {ECONNABORTED, kNetwork},
    {ENOTSUP, "operazione non consentita dal disco"},
    {ENOSYS, "operazione non disponibile nel sistema"},
    {EINVAL, "operazione non valida per questo file"},
    {ESPIPE, "non \xE8 un file ordinario"},
    {EPIPE, "non \xE8 un file ordinario"},
    {ENODATA, "attributo del file mancante"},
    {ERANGE, "attributo del file troppo grande"},
    {ENOKEY, "chiave di cifratura della cartella non disponibile"},
    {EBADF, kInternal},
    {EFAULT, kInternal},
};

// Linear search that returns the first row whose error matches, or null; find_if stops at the
// first match, so a number listed twice would take its earlier row.
const ErrorText* row_of(int error) {
  const auto it = std::find_if(std::begin(kRows), std::end(kRows),
                               [error](const ErrorText& r) { return r.error == error; });
  return it == std::end(kRows) ? nullptr : &*it;
}

}  // namespace

// Other code sees the table through this read-only view over kRows; the span refers to the table
// and holds no copy of it.
const std::span<const ErrorText> kErrorTexts(kRows);

std::string error_text(int error, bool writing) {
  const ErrorText* row = row_of(error);
  // An unknown number such as 12345 gives the generic phrase ending in "(codice 12345)".
  if (!row) return "errore imprevisto del sistema (codice " + std::to_string(error) + ")";
  // Only a read with a reading text takes that text. EISDIR is the only row that has one, so a
  // read gets its shorter wording and every other case gets the main text.
  return !writing && row->reading ? row->reading : row->text;
}

// True exactly for the numbers that error_text does not call unexpected.
bool known_error(int error) { return row_of(error) != nullptr; }

}  // namespace vlt
