// The windows on a real X server, with the session's accessibility bus (tests/desktop/
// on_desktop.sh): what a window manager reads from them and what a screen reader hears.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qt/application.h"
#include "test_support/qt/events.h"
#include "qt_program.h"

namespace vlt::qt {
namespace {

using test_support::run_events_until;

using testing_support::VirtualProgram;

xcb_connection_t* x11() {
  auto* native = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return native ? native->connection() : nullptr;
}

xcb_atom_t atom(const char* name) {
  xcb_connection_t* c = x11();
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}

std::vector<xcb_atom_t> net_wm_state(QWidget& w) {
  xcb_connection_t* c = x11();
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c,
      xcb_get_property(c, 0, static_cast<xcb_window_t>(w.winId()), atom("_NET_WM_STATE"),
                       XCB_ATOM_ATOM, 0, 1024),
      nullptr);
  std::vector<xcb_atom_t> out;
  if (r && r->format == 32) {
    const auto* a = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    out.assign(a, a + xcb_get_property_value_length(r) / 4);
  }
  std::free(r);
  return out;
}

// What a window manager that keeps a withdrawn window's state (xfwm4) leaves on it.
void leave_rolled_up(QWidget& w, xcb_atom_t also) {
  const std::vector<xcb_atom_t> states{atom("_NET_WM_STATE_SHADED"), atom("_NET_WM_STATE_HIDDEN"),
                                       also};
  xcb_change_property(x11(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(w.winId()),
                      atom("_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(states.size()), states.data());
  xcb_flush(x11());
}

// What a window manager hears on the root window, on a connection of its own: the requests to
// unroll a window that it may still hold rolled up.
class RootListener {
 public:
  RootListener() : c_(xcb_connect(nullptr, nullptr)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c_, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c_);
  }
  ~RootListener() { xcb_disconnect(c_); }
  RootListener(const RootListener&) = delete;
  RootListener& operator=(const RootListener&) = delete;

  // How many requests to take `state` off `window` came since the last call.
  int removals(xcb_window_t window, xcb_atom_t state) {
    int n = 0;
    while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
      if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
        if (m->window == window && m->type == atom("_NET_WM_STATE") && m->data.data32[0] == 0 &&
            (m->data.data32[1] == state || m->data.data32[2] == state))
          ++n;
      }
      std::free(e);
    }
    return n;
  }

 private:
  xcb_connection_t* c_;
};

class OnX11 : public VirtualProgram {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11())
      GTEST_SKIP() << "needs an X server (tests/desktop/on_desktop.sh)";
  }
};

// The message window and the editor come back unrolled and not hidden, whatever state the window
// manager left on them while they were away (what else it left stays), and the window manager is
// asked to unroll them, should it still hold them rolled up (xfwm4 does, for a window it rolled up
// and Qt then hid).
TEST_F(OnX11, WindowsShowAgainUnrolled) {
  write_password("segreto");
  start_shown();
  typed = "segreto";
  const xcb_atom_t shaded = atom("_NET_WM_STATE_SHADED"), hidden = atom("_NET_WM_STATE_HIDDEN");
  const xcb_atom_t kept = atom("_NET_WM_STATE_SKIP_PAGER");
  struct Case {
    const char* name;
    std::function<QWidget*()> show;
    std::function<void()> hide;
  };
  const Case cases[] = {
      {"Frm_mess",
       [this]() -> QWidget* {
         form->my_message("Ricevuto NAK");
         return &face->message_window();
       },
       [this] { clock.run_for(3000); }},
      {"Form_dati",
       [this]() -> QWidget* {
         QTest::mouseClick(find<QPushButton>("Cmd_dati_base"), Qt::LeftButton);
         return face->editor();
       },
       [this] {
         QTest::mouseClick(face->editor()->findChild<QPushButton*>(QStringLiteral("Cmd_annulla")),
                           Qt::LeftButton);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = c.show();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    c.hide();
    ASSERT_FALSE(w->isVisible());
    QTest::qWait(100);  // the unmap reaches the server
    leave_rolled_up(*w, kept);
    RootListener window_manager;
    ASSERT_EQ(c.show(), w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    EXPECT_GE(window_manager.removals(static_cast<xcb_window_t>(w->winId()), shaded), 1)
        << "asked to unroll";
    const std::vector<xcb_atom_t> states = net_wm_state(*w);
    EXPECT_EQ(std::count(states.begin(), states.end(), shaded), 0) << "rolled up";
    EXPECT_EQ(std::count(states.begin(), states.end(), hidden), 0) << "hidden";
    EXPECT_EQ(std::count(states.begin(), states.end(), kept), 1);
  }
}

// A screen reader hears every notice: the first, and one that replaces it while it still shows.
TEST_F(OnX11, EveryNoticeReachesTheScreenReader) {
  write_password("segreto");
  start_shown();
  QProcess reader;
  reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  reader.start(QStringLiteral(VLT_SYSTEM_PYTHON), {QStringLiteral(VLT_SCREEN_READER)});
  ASSERT_TRUE(reader.waitForStarted(5000));
  QStringList heard;
  const auto listen_until = [&](const std::function<bool()>& done, int ms) {
    return run_events_until(
        [&] {
          while (reader.canReadLine()) heard << QString::fromUtf8(reader.readLine()).trimmed();
          return done();
        },
        ms);
  };
  ASSERT_TRUE(listen_until([&] { return heard.contains(QStringLiteral("ready")); }, 10000))
      << heard.join(QLatin1Char('\n')).toStdString();
  // The program has joined the bus; it learns there what the listener asked for.
  listen_until([] { return false; }, 500);
  heard.clear();

  form->my_message("Periferica non connessa");
  ASSERT_TRUE(listen_until([&] { return heard.size() >= 1; }, 5000)) << "the first notice";
  clock.run_for(1000);
  form->my_message("Porta com 1 (/dev/ttyUSB0) non trovata.");
  listen_until([&] { return heard.size() >= 2; }, 5000);
  listen_until([] { return false; }, 300);  // nothing more
  EXPECT_EQ(heard.join(QLatin1Char('\n')).toStdString(),
            "alert|Periferica non connessa\nalert|Porta com 1 (/dev/ttyUSB0) non trovata.");
  reader.kill();
  reader.waitForFinished(5000);
}

}  // namespace
}  // namespace vlt::qt
