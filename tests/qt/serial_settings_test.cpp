// The settings file: what it holds wins, what it lacks keeps the defaults.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "qt/settings.h"

namespace vlt::qt {
namespace {

TEST(Settings, DefaultsFillWhatTheFileLacks) {
  QTemporaryDir dir;
  const QString path = dir.filePath("configuratore.ini");

  const Settings none = Settings::load_file(path);
  EXPECT_EQ(none.codes.attuale, "kimbal47");
  EXPECT_EQ(none.codes.old, "lundaket");
  for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(none.ports[n], "/dev/ttyS" + std::to_string(n));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[access]\nold=vecchio8\ncurrent=\n[ports]\ncom1=/dev/ttyUSB0\ncom8=/dev/pts/7\n");
  file.close();
  const Settings some = Settings::load_file(path);
  EXPECT_EQ(some.codes.attuale, "kimbal47") << "an empty value keeps the default";
  EXPECT_EQ(some.codes.old, "vecchio8");
  EXPECT_EQ(some.ports[0], "/dev/ttyUSB0");
  EXPECT_EQ(some.ports[1], "/dev/ttyS1");
  EXPECT_EQ(some.ports[7], "/dev/pts/7");
}

}  // namespace
}  // namespace vlt::qt
