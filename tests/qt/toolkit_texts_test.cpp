// Qt's own texts speak the desktop's language: the program, set up as it starts, under LANG of an
// Italian desktop and of a plain one; its own texts are the same in both.

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

namespace {

// What the probe printed: its "name=text" lines, in order.
QStringList toolkit_texts_under(const char* lang) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) env.remove(QString::fromLatin1(v));
  env.insert(QStringLiteral("LANG"), QString::fromLatin1(lang));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess probe;
  probe.setProcessEnvironment(env);
  probe.start(QStringLiteral(VLT_PROBE_TOOLKIT_TEXTS), {});
  if (!probe.waitForFinished(30000)) return {QStringLiteral("no end")};
  return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(ToolkitTexts, DialogsSpeakTheDesktopsLanguage) {
  struct Case {
    const char* lang;
    QStringList texts;
  };
  const Case cases[] = {
      {"it_IT.UTF-8",
       {"lookInLabel=Cerca in:", "fileNameLabel=Nome del file:", "fileTypeLabel=File di tipo:",
        "accept=Salva", "reject=Annulla", "end=save", "accept=OK", "reject=Annulla", "end=password"}},
      {"C",
       {"lookInLabel=Look in:", "fileNameLabel=File name:", "fileTypeLabel=Files of type:",
        "accept=Save", "reject=Cancel", "end=save", "accept=OK", "reject=Cancel", "end=password"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    EXPECT_EQ(toolkit_texts_under(c.lang).join(QLatin1Char('\n')).toStdString(),
              c.texts.join(QLatin1Char('\n')).toStdString());
  }
}

}  // namespace
