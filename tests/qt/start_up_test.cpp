// What start-up and the idle program cost on screen: the splash is drawn before the main window
// is built, the pictures are drawn at the size they show, only the faces the windows use are
// loaded, and the blinking state label repaints nothing but itself.

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "qt/application.h"
#include "test_support/qt/events.h"
#include "qt/pictures.h"
#include "qt_program.h"

namespace vlt::qt {
namespace {

using test_support::run_events_until;

using testing_support::TempFolder;
using testing_support::VirtualProgram;
using testing_support::write_file;
using StartUp = VirtualProgram;

QWidget* top_level(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QString::fromLatin1(name)) return w;
  return nullptr;
}

// Which widgets receive a paint event while it lives.
class PaintLog : public QObject {
 public:
  PaintLog() { qApp->installEventFilter(this); }
  ~PaintLog() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->isWidgetType()) painted.push_back(static_cast<QWidget*>(o));
    return false;
  }
  std::vector<QWidget*> painted;
};

// Lets every pending update reach the screen.
void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QTest::qWait(20);
  }
}

// The font files this process has loaded so far.
std::set<std::string> mapped_font_files() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  std::set<std::string> files;
  if (!maps.open(QIODevice::ReadOnly)) return files;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const QByteArray path = line.mid(line.indexOf('/'));
    if (line.indexOf('/') < 0) continue;
    for (const char* ext : {".ttf", ".otf", ".ttc", ".pfb", ".pcf", ".pcf.gz"})
      if (path.endsWith(ext)) files.insert(path.toStdString());
  }
  return files;
}

// start() puts the splash up and returns; the main window's widgets come once the splash has
// been drawn, before the refresh timer first ticks. The virtual clock never ticks unless the
// test runs it, however slow the machine, so the order is exact.
TEST_F(StartUp, TheSplashIsDrawnBeforeTheMainWindowIsBuilt) {
  PaintLog log;
  start();
  ASSERT_NE(top_level("Form_titolo"), nullptr);
  EXPECT_TRUE(top_level("Form_titolo")->isVisible());
  EXPECT_EQ(top_level("Form_principale"), nullptr) << "built before the splash was drawn";

  ASSERT_TRUE(run_events_until([] { return top_level("Form_principale") != nullptr; }, 5000));
  QWidget* splash = top_level("Form_titolo");
  EXPECT_NE(std::find(log.painted.begin(), log.painted.end(), splash), log.painted.end());
  EXPECT_EQ(clock.now_ms(), 0) << "built by a tick";
  EXPECT_FALSE(form->w.blink) << "the refresh ran before the main window was built";
  EXPECT_TRUE(form->w.Lbl_stato.visible);
  EXPECT_FALSE(top_level("Form_principale")->isVisible());

  // "OK" shows it as before.
  QTest::mouseClick(splash->findChild<QPushButton*>(QStringLiteral("Cmd_OK")), Qt::LeftButton);
  EXPECT_TRUE(face->main_window().isVisible());
}

// The real program in real time does the same, the first tick of its refresh timer aside: on a
// busy machine the timer may tick before the splash is drawn, and that tick builds the window.
TEST(StartUpOnScreen, TheRealProgramBuildsTheMainWindowBehindItsSplash) {
  const TempFolder folder("vlt_start_");
  write_file(folder.path() / "settings.ini", "[ports]\ncom1=/dev/null\n");
  Application app(
      {QString::fromStdString(folder.path().string()), QString::fromStdString(folder.file("settings.ini"))});
  app.start();
  ASSERT_NE(top_level("Form_titolo"), nullptr);
  EXPECT_TRUE(top_level("Form_titolo")->isVisible());
  EXPECT_EQ(top_level("Form_principale"), nullptr) << "built before the splash was drawn";
  ASSERT_TRUE(run_events_until([] { return top_level("Form_principale") != nullptr; }, 5000));
  EXPECT_FALSE(top_level("Form_principale")->isVisible());
  QTest::mouseClick(top_level("Form_titolo")->findChild<QPushButton*>(QStringLiteral("Cmd_OK")), Qt::LeftButton);
  EXPECT_TRUE(app.face().main_window().isVisible());
}

// Should the splash never be drawn (a screen that shows nothing), the first tick still finds
// the main window built, and "OK" pressed before that builds it at once.
TEST_F(StartUp, TheFirstTickOrOkBuildsTheMainWindowWhenTheSplashWasNeverDrawn) {
  start();
  ASSERT_EQ(top_level("Form_principale"), nullptr);
  clock.run_for(500);
  ASSERT_NE(top_level("Form_principale"), nullptr);
  face->refresh();
  EXPECT_FALSE(find<QLabel>("Lbl_stato")->isVisible()) << "the tick's hiding reached the widget";

  face.reset();
  form.reset();
  start();
  ASSERT_EQ(top_level("Form_principale"), nullptr);
  form->Form_titolo_Cmd_OK_Click();
  ASSERT_NE(top_level("Form_principale"), nullptr);
  EXPECT_TRUE(top_level("Form_principale")->isVisible());
}

// No picture is scaled when it is shown: each is drawn at its label's inner size and the
// screen's pixel ratio.
TEST_F(StartUp, PicturesAreDrawnAtTheSizeTheyShow) {
  start();
  const QLabel* product = face->splash()->findChild<QLabel*>(QStringLiteral("Image2"));
  const QLabel* logo = find<QLabel>("Image1");
  for (const QLabel* l : {product, logo}) {
    ASSERT_NE(l, nullptr);
    SCOPED_TRACE(l->objectName().toStdString());
    const QPixmap pm = l->pixmap();
    EXPECT_FALSE(l->hasScaledContents());
    EXPECT_EQ(pm.deviceIndependentSize().toSize(), l->contentsRect().size());
    EXPECT_EQ(pm.devicePixelRatio(), l->devicePixelRatioF());
    const QImage img = pm.toImage();
    EXPECT_NE(img.pixel(img.width() / 2, img.height() / 2), img.pixel(2, 2)) << "a blank picture";
  }
}

// The copies shipped with the program are the drawing itself, at the size the windows show them:
// a drawing changed in code and not shipped again fails here. Fonts differ between machines, so
// a few pixels of the texts may differ.
TEST_F(StartUp, ShippedPicturesAreTheDrawing) {
  start();
  const QLabel* product = face->splash()->findChild<QLabel*>(QStringLiteral("Image2"));
  const QLabel* logo = find<QLabel>("Image1");
  ASSERT_NE(product, nullptr);
  const std::pair<const QLabel*, QPixmap (*)(QSize, qreal)> pictures[] = {{product, draw_product},
                                                                          {logo, draw_logo}};
  for (const auto& [label, draw] : pictures) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QSize size = label->contentsRect().size();
    const QImage shipped = QPixmap(QStringLiteral(":/pictures/%1.png")
                                       .arg(label == product ? QStringLiteral("product")
                                                             : QStringLiteral("logo")))
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = draw(size, 1).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shipped.size(), size);
    ASSERT_EQ(drawn.size(), size);
    int differ = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QRgb a = shipped.pixel(x, y), b = drawn.pixel(x, y);
        differ += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                      std::abs(qBlue(a) - qBlue(b)) > 48;
      }
    }
    EXPECT_LT(differ, size.width() * size.height() * 3 / 100);
    if (label->devicePixelRatioF() == 1.0) {
      EXPECT_EQ(label->pixmap().toImage().convertToFormat(QImage::Format_RGB32), shipped)
          << "the window shows the shipped copy";
    }
  }
}

// Arial in three faces is all the two start-up windows need: plain, bold and bold italic.
TEST_F(StartUp, OnlyTheFacesTheWindowsUseAreLoaded) {
  if (!mapped_font_files().empty()) GTEST_SKIP() << "fonts already loaded by another test";
  start();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(face->splash()));
  settle();
  start_shown();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&face->main_window()));
  settle();
  const std::set<std::string> files = mapped_font_files();
  ASSERT_FALSE(files.empty()) << "no font file seen";
  std::string all;
  for (const auto& f : files) all += f + "\n";
  EXPECT_LE(files.size(), 3u) << all;
}

// Hidden or shown, the state label alone is drawn again (hidden: the plain backdrop beneath it),
// not its frames, not the window.
TEST_F(StartUp, TheBlinkingLabelRepaintsOnlyItself) {
  write_password("segreto");  // no notice at start-up, whose window would come and go
  start_shown();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&face->main_window()));
  // A focused field's text cursor blinks, and is drawn, on its own timer.
  if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
  for (int tick = 0; tick < 4; ++tick) {  // the first ticks set the fields of the window
    clock.run_for(500);
    face->refresh();
  }
  settle();
  auto* label = find<QLabel>("Lbl_stato");
  const std::set<QWidget*> around = {&face->main_window(), find<QGroupBox>("Frm_setup"),
                                     find<QGroupBox>("Frm_connessione")};
  for (int tick = 0; tick < 4; ++tick) {
    SCOPED_TRACE(tick);
    PaintLog log;
    clock.run_for(500);
    face->refresh();
    settle();
    const bool shown = tick % 2 == 1;
    EXPECT_EQ(form->w.Lbl_stato.visible, shown);
    EXPECT_EQ(label->isVisible(), shown);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(label);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->state().invisible, !shown);
    EXPECT_FALSE(log.painted.empty()) << "nothing drawn";
    for (QWidget* w : log.painted) {
      EXPECT_EQ(around.count(w), 0u) << w->objectName().toStdString() << " drawn again";
      EXPECT_TRUE(w == label || w->parentWidget() == label->parentWidget())
          << w->objectName().toStdString() << " drawn again";
    }
  }
}

}  // namespace
}  // namespace vlt::qt
