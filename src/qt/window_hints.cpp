#include "qt/window_hints.h"

#include <QApplication>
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
#include <vector>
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

// Other platforms (offscreen too) may answer for X11 without a connection of their own.
xcb_connection_t* x11_connection(QWidget* w) {
  if (QGuiApplication::platformName() != QLatin1String("xcb") || !w->windowHandle()) return nullptr;
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom_of(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  if (!reply) return XCB_ATOM_NONE;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  return atom;
}

void write_hints(QWidget* w) {
  xcb_connection_t* c = x11_connection(w);
  if (!c) return;
  const xcb_atom_t atom = atom_of(c, "_MOTIF_WM_HINTS");
  if (atom == XCB_ATOM_NONE) return;
  const MotifHints hints{kHintFunctions | kHintDecorations, kFunctionMove,
                         kDecorBorder | kDecorTitle, 0, 0};
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w->winId()), atom, atom,
                      32, 5, &hints);
  xcb_flush(c);
}

// The window's states that keep it out of sight, as the window manager reads them.
constexpr const char* kOutOfSight[] = {"_NET_WM_STATE_SHADED", "_NET_WM_STATE_HIDDEN"};

// A withdrawn window: the states are taken out of its _NET_WM_STATE before it maps, since Qt
// keeps what it finds there and the window manager reads it at the map.
void drop_out_of_sight_states(QWidget* w) {
  xcb_connection_t* c = x11_connection(w);
  if (!c) return;
  const auto window = static_cast<xcb_window_t>(w->winId());
  const xcb_atom_t state = atom_of(c, "_NET_WM_STATE");
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      c, xcb_get_property(c, 0, window, state, XCB_ATOM_ATOM, 0, 1024), nullptr);
  if (!reply) return;
  std::vector<xcb_atom_t> kept;
  if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    kept.assign(atoms, atoms + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  const std::size_t before = kept.size();
  for (const char* name : kOutOfSight) std::erase(kept, atom_of(c, name));
  if (kept.size() == before) return;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(kept.size()), kept.data());
  xcb_flush(c);
}

// The window manager is asked to unroll the window, as a pager would. Also when Qt holds it
// hidden: a window manager that rolled it up (xfwm4) unmapped it itself, so it takes Qt's hiding
// for no withdrawal, keeps the window rolled up, and puts it back so at the next showing.
void ask_unrolled(QWidget* w) {
  xcb_connection_t* c = x11_connection(w);
  if (!c) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  xcb_client_message_event_t m{};
  m.response_type = XCB_CLIENT_MESSAGE;
  m.format = 32;
  m.window = static_cast<xcb_window_t>(w->winId());
  m.type = atom_of(c, "_NET_WM_STATE");
  m.data.data32[0] = 0;  // remove
  m.data.data32[1] = atom_of(c, kOutOfSight[0]);
  m.data.data32[2] = atom_of(c, kOutOfSight[1]);
  m.data.data32[3] = 1;  // from an application
  xcb_send_event(c, 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&m));
  xcb_flush(c);
}
#else
void write_hints(QWidget*) {}
void drop_out_of_sight_states(QWidget*) {}
void ask_unrolled(QWidget*) {}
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

class ShowUnrolled final : public QObject {
 public:
  explicit ShowUnrolled(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) drop_out_of_sight_states(static_cast<QWidget*>(o));
    return false;
  }
};

void unminimise(QWidget* w) {
  if (w->windowState().testFlag(Qt::WindowMinimized))
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
}

}  // namespace

void ask_no_control_box(QWidget* window) { new NoControlBox(window); }

void show_unrolled(QWidget* window) { new ShowUnrolled(window); }

void bring_into_sight(QWidget* window) {
  unminimise(window);
  ask_unrolled(window);
  const QWindow* handle = window->windowHandle();
  const QWindow* owner = handle ? handle->transientParent() : nullptr;
  if (!owner) return;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top->windowHandle() == owner && top->isVisible()) unminimise(top);
  }
}

void keep_over(QWidget* tool, QWidget* main) {
  // Both native windows must exist for the one to be the other's transient.
  tool->winId();
  main->winId();
  tool->windowHandle()->setTransientParent(main->windowHandle());
}

}  // namespace vlt::qt
