// The windows on a real X server, with the session's accessibility bus (tests/desktop/
// on_desktop.sh): what a window manager reads from them and what a screen reader hears.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "form/numbers.h"
#include "netcodes/table.h"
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

// Whether the X server has `w` mapped; asking it also waits until it has done what was asked
// before.
bool mapped(QWidget& w) {
  xcb_connection_t* c = x11();
  xcb_get_window_attributes_reply_t* r = xcb_get_window_attributes_reply(
      c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(w.winId())), nullptr);
  const bool on = r && r->map_state != XCB_MAP_STATE_UNMAPPED;
  std::free(r);
  return on;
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
    round_trip();  // listening before the program sends anything
  }
  ~RootListener() { xcb_disconnect(c_); }
  RootListener(const RootListener&) = delete;
  RootListener& operator=(const RootListener&) = delete;

  // How many requests to take `state` off `window` came since the last call.
  int removals(xcb_window_t window, xcb_atom_t state) {
    // Whatever the server sent before this reply is in, however slowly this side reads.
    round_trip();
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
  void round_trip() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

  xcb_connection_t* c_;
};

// Waits on an outside process (a window manager, xdotool, the listener) are bounded by a time no
// machine reaches, however loaded.
constexpr int kOutsideMs = 60000;

// The desktop as a pager sees it, over an X connection of its own: what the window manager says
// on the root window, and the requests a pager or wmctrl sends it.
class Desktop {
 public:
  Desktop() : c_(xcb_connect(nullptr, nullptr)) {
    root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
  }
  ~Desktop() { xcb_disconnect(c_); }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // A window manager runs: its check window, named on the root window, names itself (it goes
  // with the window manager; the root's property may stay behind).
  bool managed() {
    const auto check = windows(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.empty()) return false;
    const auto self = windows(check.front(), "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return !self.empty() && self.front() == check.front();
  }
  // The windows the window manager manages, bottom to top.
  std::vector<xcb_window_t> stacking() {
    return windows(root_, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
  }
  xcb_window_t active() {
    const auto a = windows(root_, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return a.empty() ? xcb_window_t{XCB_WINDOW_NONE} : a.front();
  }
  bool above(xcb_window_t top, xcb_window_t below) {
    const auto s = stacking();
    const auto t = std::find(s.begin(), s.end(), top), b = std::find(s.begin(), s.end(), below);
    return t != s.end() && b != s.end() && t > b;
  }
  bool has_state(xcb_window_t w, const char* state) {
    const auto s = windows(w, "_NET_WM_STATE", XCB_ATOM_ATOM);
    return std::find(s.begin(), s.end(), intern(state)) != s.end();
  }
  // As `wmctrl -r WINDOW -b add,STATE` asks it.
  void add_state(xcb_window_t w, const char* state) {
    xcb_client_message_event_t m{};
    m.response_type = XCB_CLIENT_MESSAGE;
    m.format = 32;
    m.window = w;
    m.type = intern("_NET_WM_STATE");
    m.data.data32[0] = 1;  // add
    m.data.data32[1] = intern(state);
    m.data.data32[3] = 2;  // from a pager
    xcb_send_event(c_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&m));
    xcb_flush(c_);
  }

 private:
  xcb_atom_t intern(const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
  }
  std::vector<std::uint32_t> windows(xcb_window_t w, const char* property, xcb_atom_t type) {
    xcb_get_property_reply_t* r = xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, w, intern(property), type, 0, 4096), nullptr);
    std::vector<std::uint32_t> out;
    if (r && r->format == 32) {
      const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(r));
      out.assign(v, v + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return out;
  }

  xcb_connection_t* c_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

// Runs an outside program to its end; true when it ended well.
bool run_outside(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedChannels);
  p.start(program, args);
  if (!p.waitForStarted(kOutsideMs)) return false;
  // The program under test keeps answering the X server meanwhile.
  const bool ended = run_events_until([&p] { return p.state() == QProcess::NotRunning; }, kOutsideMs);
  if (!ended) p.kill();
  p.waitForFinished(kOutsideMs);
  return ended && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A press of the mouse's first button at a point of the screen, through the X server, as the
// technician's hand gives it: the window manager sees it too.
bool click_at(QPoint global) {
  return run_outside(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                      QString::number(global.x()), QString::number(global.y()),
                      QStringLiteral("click"), QStringLiteral("1")});
}

xcb_window_t id_of(QWidget* w) { return static_cast<xcb_window_t>(w->winId()); }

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
    ASSERT_TRUE(run_events_until([w] { return !mapped(*w); }, kOutsideMs)) << "still mapped";
    leave_rolled_up(*w, kept);
    RootListener window_manager;
    ASSERT_EQ(c.show(), w);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kOutsideMs));
    EXPECT_GE(window_manager.removals(static_cast<xcb_window_t>(w->winId()), shaded), 1)
        << "asked to unroll";
    const std::vector<xcb_atom_t> states = net_wm_state(*w);
    EXPECT_EQ(std::count(states.begin(), states.end(), shaded), 0) << "rolled up";
    EXPECT_EQ(std::count(states.begin(), states.end(), hidden), 0) << "hidden";
    EXPECT_EQ(std::count(states.begin(), states.end(), kept), 1);
  }
}

// Under a real window manager, started for the test on the X server: each time "Gestione rete" and
// the right password open the editor, it comes on top of the main window and takes the keyboard,
// whether the technician had clicked the main window over it or had rolled it up.
class UnderWindowManager : public OnX11, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    OnX11::SetUp();
    if (IsSkipped()) return;
    const QString name = QString::fromLatin1(GetParam());
    const QString program = QStandardPaths::findExecutable(name);
    ASSERT_FALSE(program.isEmpty()) << GetParam() << " is not installed (scripts/deps.sh test)";
    ASSERT_FALSE(desktop.managed()) << "a window manager runs already";
    QStringList args{QStringLiteral("--replace")};
    if (name == QLatin1String("xfwm4"))
      args << QStringLiteral("--compositor=off") << QStringLiteral("--sm-client-disable");
    else
      args << QStringLiteral("--sm-disable");
    wm.setProcessChannelMode(QProcess::ForwardedChannels);
    wm.start(program, args);
    ASSERT_TRUE(wm.waitForStarted(kOutsideMs));
    ASSERT_TRUE(run_events_until([this] { return desktop.managed(); }, kOutsideMs))
        << GetParam() << " did not take the screen";
  }
  void TearDown() override {
    face.reset();
    form.reset();
    if (wm.state() != QProcess::NotRunning) {
      wm.terminate();
      if (!wm.waitForFinished(kOutsideMs)) wm.kill();
      wm.waitForFinished(kOutsideMs);
    }
    // The next test finds the screen without a window manager.
    run_events_until([this] { return !desktop.managed(); }, kOutsideMs);
  }

  // The editor on top of the main window, with the keyboard.
  bool editor_in_front() {
    return run_events_until(
        [this] {
          QWidget* ed = face->editor();
          return ed && ed->isVisible() && desktop.active() == id_of(ed) &&
                 desktop.above(id_of(ed), id_of(&face->main_window())) &&
                 !desktop.has_state(id_of(ed), "_NET_WM_STATE_SHADED");
        },
        kOutsideMs);
  }
  // A point of the main window that no other window covers, in its `part` (0..1 of its width
  // and height).
  QPoint main_at(QPointF part) {
    const QRect g = face->main_window().geometry();
    return {g.left() + static_cast<int>(part.x() * g.width()),
            g.top() + static_cast<int>(part.y() * g.height())};
  }

  QProcess wm;
  Desktop desktop;
};

TEST_P(UnderWindowManager, TheEditorComesToTheFrontEachTimeThePasswordOpensIt) {
  write_password("segreto");
  start_shown();
  typed = "segreto";
  QWidget& main = face->main_window();
  auto* gestione = find<QPushButton>("Cmd_dati_base");
  const QPoint gestione_at = gestione->mapToGlobal(gestione->rect().center());
  ASSERT_TRUE(click_at(gestione_at));
  ASSERT_TRUE(run_events_until([this] { return face->editor() && face->editor()->isVisible(); },
                               kOutsideMs));
  QWidget* ed = face->editor();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ed, kOutsideMs));
  ASSERT_TRUE(editor_in_front()) << "first opening";
  // The corner of the main window the technician clicks shows beside the editor.
  const QPoint main_corner = main.mapToGlobal(QPoint(8, 8));
  ASSERT_FALSE(ed->frameGeometry().contains(main_corner));

  struct Case {
    const char* name;
    std::function<void()> put_away;
  };
  const Case cases[] = {
      {"behind the main window, which the technician clicked",
       [&] {
         ASSERT_TRUE(click_at(main_corner));
         ASSERT_TRUE(run_events_until(
             [&] { return desktop.active() == id_of(&main) && desktop.above(id_of(&main), id_of(ed)); },
             kOutsideMs))
             << "the main window came over the editor";
       }},
      {"rolled up",
       [&] {
         desktop.add_state(id_of(ed), "_NET_WM_STATE_SHADED");
         ASSERT_TRUE(run_events_until(
             [&] { return desktop.has_state(id_of(ed), "_NET_WM_STATE_SHADED"); }, kOutsideMs))
             << "the window manager rolled it up";
         ASSERT_TRUE(click_at(main_corner));
         ASSERT_TRUE(run_events_until([&] { return desktop.active() == id_of(&main); }, kOutsideMs));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.put_away();
    if (testing::Test::HasFatalFailure()) return;
    const std::size_t asked = prompts.size();
    ASSERT_TRUE(click_at(gestione_at));
    ASSERT_TRUE(run_events_until([&] { return prompts.size() > asked; }, kOutsideMs))
        << "the password was asked";
    EXPECT_TRUE(editor_in_front());
  }
}

INSTANTIATE_TEST_SUITE_P(Debian, UnderWindowManager, testing::Values("xfwm4", "openbox"),
                         [](const testing::TestParamInfo<const char*>& i) {
                           return std::string(i.param);
                         });

// A screen reader lets a person browse the rows of every list of the main window, under the
// list's own name: the two network-code selectors with the names of data.net among them.
TEST_F(OnX11, EveryListShowsItsRowsToTheScreenReader) {
  netcodes::TabellaCodiciRete table;
  for (std::size_t c = 0; c < netcodes::NUM_CENTRALI; ++c) {
    table.codici_centrali[c] = {right_fit("Centrale " + std::to_string(c), netcodes::LUNG_NOME),
                                std::to_string(100 + c)};
    for (std::size_t p = 0; p < netcodes::NUM_PERIFERICHE; ++p)
      table.codici_periferiche[c][p] = {
          right_fit("Perif " + std::to_string(c) + "." + std::to_string(p), netcodes::LUNG_NOME),
          std::to_string(p)};
  }
  testing_support::write_file(folder / "data.net", netcodes::formato_data_net(table));
  start_shown();
  form->w.Cmb_cod_rete_centrale.select(2);  // the peripherals of central station 2 are listed
  form->w.fill_protocol_list("QX");         // as a unit's identification fills it
  face->refresh();

  QProcess reader;
  reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  reader.start(QStringLiteral(VLT_SYSTEM_PYTHON),
               {QStringLiteral(VLT_SCREEN_READER), QStringLiteral("lists")});
  ASSERT_TRUE(reader.waitForStarted(kOutsideMs));
  QStringList heard;
  // The program answers the reader's questions from its own event loop meanwhile.
  const bool done = run_events_until(
      [&] {
        while (reader.canReadLine()) heard << QString::fromUtf8(reader.readLine()).trimmed();
        return heard.contains(QStringLiteral("done"));
      },
      kOutsideMs);
  reader.kill();
  reader.waitForFinished(kOutsideMs);
  ASSERT_TRUE(done) << heard.join(QLatin1Char('\n')).toStdString();

  std::map<QString, QStringList> read;  // what the reader found, by the list's name
  for (const QString& line : heard) {
    QStringList parts = line.split(QLatin1Char('|'));
    if (parts.takeFirst() == QLatin1String("list")) read[parts.takeFirst()] = parts;
  }
  const auto lists = face->main_window().findChildren<QComboBox*>();
  ASSERT_FALSE(lists.empty());
  for (QComboBox* list : lists) {
    SCOPED_TRACE(list->objectName().toStdString());
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->itemText(i);
    ASSERT_FALSE(rows.empty());
    const auto found = read.find(list->accessibleName());
    ASSERT_NE(found, read.end()) << "no list named " << list->accessibleName().toStdString();
    EXPECT_EQ(found->second.join(QLatin1Char('\n')).toStdString(), rows.join(QLatin1Char('\n')).toStdString());
  }
  auto rows_of = [&](const char* name) {
    QStringList trimmed;
    for (const QString& r : read[QString::fromLatin1(name)]) trimmed << r.trimmed();
    return trimmed.join(QLatin1Char(',')).toStdString();
  };
  std::string centrals, peripherals;
  for (std::size_t c = 0; c < netcodes::NUM_CENTRALI; ++c)
    centrals += (c ? "," : "") + std::string("Centrale ") + std::to_string(c);
  for (std::size_t p = 0; p < netcodes::NUM_PERIFERICHE; ++p)
    peripherals += (p ? "," : "") + std::string("Perif 2.") + std::to_string(p);
  EXPECT_EQ(rows_of("Cod. rete Centrale"), centrals);
  EXPECT_EQ(rows_of("Cod. rete Periferia"), peripherals);
}

// A screen reader hears every notice: the first, and one that replaces it while it still shows.
TEST_F(OnX11, EveryNoticeReachesTheScreenReader) {
  write_password("segreto");
  start_shown();
  QProcess reader;
  reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  reader.start(QStringLiteral(VLT_SYSTEM_PYTHON), {QStringLiteral(VLT_SCREEN_READER)});
  ASSERT_TRUE(reader.waitForStarted(kOutsideMs));
  QStringList heard;
  const auto listen_until = [&](const std::function<bool()>& done, int ms) {
    return run_events_until(
        [&] {
          while (reader.canReadLine()) heard << QString::fromUtf8(reader.readLine()).trimmed();
          return done();
        },
        ms);
  };
  ASSERT_TRUE(listen_until([&] { return heard.contains(QStringLiteral("ready")); }, kOutsideMs))
      << heard.join(QLatin1Char('\n')).toStdString();
  // The program has joined the bus, and learns there what the listener asked for: a first notice,
  // given again until it is heard, shows that it has.
  const QString probe = QStringLiteral("alert|Ricevuto NAK");
  QElapsedTimer since;
  ASSERT_TRUE(listen_until(
      [&] {
        if (heard.contains(probe)) return true;
        if (since.isValid() && since.elapsed() < 500) return false;
        since.start();
        clock.run_for(3000);  // the message window hides, to show again with the next notice
        form->my_message("Ricevuto NAK");
        return false;
      },
      kOutsideMs))
      << heard.join(QLatin1Char('\n')).toStdString();
  clock.run_for(3000);
  heard.clear();

  form->my_message("Periferica non connessa");
  ASSERT_TRUE(listen_until([&] { return heard.size() >= 1; }, kOutsideMs)) << "the first notice";
  clock.run_for(1000);
  form->my_message("Porta com 1 (/dev/ttyUSB0) non trovata.");
  listen_until([&] { return heard.size() >= 2; }, kOutsideMs);
  listen_until([] { return false; }, 300);  // nothing more
  heard.removeAll(probe);  // one given again before it was heard may come late
  EXPECT_EQ(heard.join(QLatin1Char('\n')).toStdString(),
            "alert|Periferica non connessa\nalert|Porta com 1 (/dev/ttyUSB0) non trovata.");
  reader.kill();
  reader.waitForFinished(kOutsideMs);
}

}  // namespace
}  // namespace vlt::qt
