#include "qt/settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>
#include <QtDebug>
#include <cerrno>

#include "form/file_io.h"

namespace vlt::qt {
namespace {

// Far beyond any settings file a user writes; what is larger is no settings file.
constexpr std::uintmax_t kLargest = 1 << 20;
// What the unit takes as an access code.
constexpr std::size_t kCodeLength = 8;

std::string port_key(std::size_t n) { return "ports/com" + std::to_string(n + 1); }

std::string unread_notice(const std::string& path, const std::string& why) {
  return "Impossibile leggere " + path_for_notice(path) + ": " + why +
         "; si usano le impostazioni predefinite.";
}

// QSettings reads a file by its name, and would wait on whatever stands at that name by the time
// it opens it (a FIFO): it reads a private copy of the bytes read already. False when no copy
// can be made.
bool read_into(const std::string& bytes, Settings& s) {
  QTemporaryFile copy;
  const auto size = static_cast<qint64>(bytes.size());
  if (!copy.open() || copy.write(bytes.data(), size) != size || !copy.flush()) return false;
  QSettings file(copy.fileName(), QSettings::IniFormat);
  auto take = [&file](const std::string& key, std::string& value, auto as) {
    const QString text = file.value(QString::fromStdString(key)).toString();
    if (!text.isEmpty()) value = as(text);
  };
  take("access/current", s.codes.attuale, core_text);
  take("access/old", s.codes.old, core_text);
  // A device path is opened as the file system spells it.
  const auto path = [](const QString& text) { return text.toStdString(); };
  for (std::size_t n = 0; n < s.ports.size(); ++n) take(port_key(n), s.ports[n], path);
  return true;
}

// The defaults as QSettings writes them; none of them needs quoting.
std::string default_text() {
  const Settings d;
  std::string out = "[access]\ncurrent=" + d.codes.attuale + "\nold=" + d.codes.old + "\n\n[ports]\n";
  for (std::size_t n = 0; n < d.ports.size(); ++n) {
    out += "com" + std::to_string(n + 1) + "=" + d.ports[n] + "\n";
  }
  return out;
}

// The first start leaves the defaults where the user looks for them. The file is made new, never
// written over whatever has come to stand at its name meanwhile. Without a file the program still
// runs on its defaults, so a failed write is only reported.
void write_defaults(const std::string& path) {
  QDir().mkpath(QFileInfo(QFile::decodeName(path.c_str())).absolutePath());
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  bool whole = fd >= 0;
  const std::string text = default_text();
  for (std::size_t done = 0; whole && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    whole = n > 0;
    if (whole) done += static_cast<std::size_t>(n);
  }
  if (fd >= 0 && ::close(fd) != 0) whole = false;
  if (whole) return;
  if (fd >= 0) ::unlink(path.c_str());  // ours, cut short: the next start tries again
  qWarning().noquote() << "Could not write the settings file" << QFile::decodeName(path.c_str());
}

bool is_link(const std::string& path) {
  struct stat st{};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The home folder: HOME, or without it (a service, `env -i`) the user account's own, never the
// root of the file system.
QString home_folder() {
  const QString home = qEnvironmentVariable("HOME");
  if (!home.isEmpty()) return home;
  if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir && *account->pw_dir) {
    return QFile::decodeName(account->pw_dir);
  }
  return QDir::homePath();
}

}  // namespace

std::string core_text(const QString& text) { return text.toLatin1().toStdString(); }

Settings Settings::load() { return load_file(file_path()); }

Settings Settings::load_file(const QString& path) {
  const std::string native = QFile::encodeName(path).toStdString();
  Settings s;
  // Read as the data files are: only a regular file, never in a way that can wait.
  const FileRead file = read_file(native, kLargest + 1);
  if (file.state == FileRead::State::missing) {
    // Only a missing name is a first start: a link to nothing is the user's, and stays.
    if (!is_link(native)) {
      write_defaults(native);
    } else {
      s.notices.push_back(unread_notice(native, "il collegamento porta a un file inesistente"));
    }
    return s;
  }
  if (file.unreadable()) {
    s.notices.push_back(unread_notice(native, file.reason));
    return s;
  }
  if (file.bytes.size() > kLargest) {
    s.notices.push_back(unread_notice(native, "file troppo grande"));
    return s;
  }
  if (!read_into(file.bytes, s)) {
    s.notices.push_back(unread_notice(native, "nessuna cartella temporanea in cui leggerlo"));
    return s;
  }
  // Used as they are all the same: the user may know the unit better.
  const std::pair<const char*, const std::string*> codes[] = {{"current", &s.codes.attuale},
                                                              {"old", &s.codes.old}};
  for (const auto& [key, code] : codes) {
    if (code->size() <= kCodeLength) continue;
    s.notices.push_back(std::string("Il codice di accesso \"") + key + "\" in " + path_for_notice(native) +
                        " ha " + std::to_string(code->size()) + " caratteri invece di " +
                        std::to_string(kCodeLength) + ".");
  }
  return s;
}

QString Settings::file_path() {
  // Where QSettings puts the per-user INI file, except that a relative XDG_CONFIG_HOME is
  // ignored, as the base directory rules ask: taken as a path it would put the file in whatever
  // folder the program starts in.
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = home_folder() + QStringLiteral("/.config");
  return base + QStringLiteral("/Dalventico/configuratore.ini");
}

}  // namespace vlt::qt
