#include "qt/settings.h"

#include <QSettings>

namespace vlt::qt {
namespace {

void read_into(QSettings& file, Settings& s) {
  auto take = [&file](const char* key, std::string& value) {
    const QString text = file.value(key).toString();
    if (!text.isEmpty()) value = text.toStdString();
  };
  take("access/current", s.codes.attuale);
  take("access/old", s.codes.old);
  for (std::size_t n = 0; n < s.ports.size(); ++n) {
    take(("ports/com" + std::to_string(n + 1)).c_str(), s.ports[n]);
  }
}

}  // namespace

Settings Settings::load() {
  QSettings file(QSettings::IniFormat, QSettings::UserScope, "Dalventico", "configuratore");
  Settings s;
  read_into(file, s);
  return s;
}

Settings Settings::load_file(const QString& path) {
  QSettings file(path, QSettings::IniFormat);
  Settings s;
  read_into(file, s);
  return s;
}

QString Settings::file_path() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "Dalventico", "configuratore").fileName();
}

}  // namespace vlt::qt
