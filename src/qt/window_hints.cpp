#include "qt/window_hints.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>
#include <QWindow>

#ifdef VLT_X11_HINTS
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#endif

namespace vlt::qt {

namespace {

#ifdef VLT_X11_HINTS
// The Motif window-manager hints, as X11 window managers read them.
struct MotifHints {
  std::uint32_t flags, functions, decorations;
  std::int32_t input_mode;
  std::uint32_t status;
};
constexpr std::uint32_t kHintFunctions = 1, kHintDecorations = 2;
constexpr std::uint32_t kFunctionMove = 4;
constexpr std::uint32_t kDecorBorder = 2, kDecorTitle = 8;

void write_hints(QWidget* w) {
  // Other platforms (offscreen too) may answer for X11 without a connection of their own.
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !w->windowHandle()) return;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return;
  static const char kName[] = "_MOTIF_WM_HINTS";
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(kName)), kName), nullptr);
  if (!reply) return;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  const MotifHints hints{kHintFunctions | kHintDecorations, kFunctionMove,
                         kDecorBorder | kDecorTitle, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), atom, atom,
                      32, 5, &hints);
  xcb_flush(c);
}
#else
void write_hints(QWidget*) {}
#endif

// Qt writes its own hints whenever it makes the native window, so they are asked again at each
// showing, before the window is mapped.
class NoControlBox final : public QObject {
 public:
  explicit NoControlBox(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) write_hints(static_cast<QWidget*>(o));
    return false;
  }
};

}  // namespace

void ask_no_control_box(QWidget* window) { new NoControlBox(window); }

void keep_over(QWidget* tool, QWidget* main) {
  // Both native windows must exist for the one to be the other's transient.
  tool->winId();
  main->winId();
  tool->windowHandle()->setTransientParent(main->windowHandle());
}

}  // namespace vlt::qt
