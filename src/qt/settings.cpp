#include "qt/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QtDebug>

namespace vlt::qt {
namespace {

std::string port_key(std::size_t n) { return "ports/com" + std::to_string(n + 1); }

void read_into(QSettings& file, Settings& s) {
  auto take = [&file](const std::string& key, std::string& value, auto as) {
    const QString text = file.value(QString::fromStdString(key)).toString();
    if (!text.isEmpty()) value = as(text);
  };
  take("access/current", s.codes.attuale, core_text);
  take("access/old", s.codes.old, core_text);
  // A device path is opened as the file system spells it.
  const auto path = [](const QString& text) { return text.toStdString(); };
  for (std::size_t n = 0; n < s.ports.size(); ++n) take(port_key(n), s.ports[n], path);
}

// The first start leaves the defaults where the user looks for them. Without a file the program
// still runs on its defaults, so a failed write is only reported.
void write_defaults(const QString& path) {
  const Settings d;
  QSettings file(path, QSettings::IniFormat);
  const auto text = [](const std::string& core) {
    return QString::fromLatin1(core.data(), static_cast<qsizetype>(core.size()));
  };
  file.setValue("access/current", text(d.codes.attuale));
  file.setValue("access/old", text(d.codes.old));
  for (std::size_t n = 0; n < d.ports.size(); ++n)
    file.setValue(QString::fromStdString(port_key(n)), QString::fromStdString(d.ports[n]));
  file.sync();
  if (file.status() != QSettings::NoError || !QFileInfo::exists(path))
    qWarning().noquote() << "Could not write the settings file" << path;
}

}  // namespace

std::string core_text(const QString& text) { return text.toLatin1().toStdString(); }

Settings Settings::load() { return load_file(file_path()); }

Settings Settings::load_file(const QString& path) {
  // A dangling link or an unreadable file exists too: only a missing name is a first start.
  if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path)) write_defaults(path);
  QSettings file(path, QSettings::IniFormat);
  Settings s;
  read_into(file, s);
  return s;
}

QString Settings::file_path() {
  // Where QSettings puts the per-user INI file, except that a relative XDG_CONFIG_HOME is
  // ignored, as the base directory rules ask: taken as a path it would put the file in whatever
  // folder the program starts in.
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
  return base + QStringLiteral("/Dalventico/configuratore.ini");
}

}  // namespace vlt::qt
