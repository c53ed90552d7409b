// Programming through the whole main window on the virtual clock, with what else a technician
// does meanwhile: a second "Programma", a password prompt or a file dialog left open, "Connetti",
// a notice that hides itself. The unit's verdict is told truthfully, to the millisecond, and a
// live link stays up.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "../temp_folder.h"
#include "shell/main_window.h"
#include "test_support/sim_peripheral.h"
#include "test_support/sim_port.h"
#include "test_support/virtual_clock.h"

namespace vlt::shell {
namespace {

using link::sim::Answer;
using link::sim::Phase;

struct Notice {
  std::int64_t at_ms;
  std::string text;
  friend bool operator==(const Notice&, const Notice&) = default;
  friend void PrintTo(const Notice& n, std::ostream* os) { *os << n.at_ms << " ms \"" << n.text << '"'; }
};

// A modal question of the platform: while it is open the program's timers and the port's
// arrivals go on (its own event loop), and the handler that asked waits for the answer.
struct Modal {
  VirtualClock& clock;
  std::int64_t open_ms = 0;  // how long the user leaves it open
  int opened = 0;
  void run() {
    ++opened;
    clock.run_for(open_ms);
  }
};

class Dialogs final : public record::FileDialogs {
 public:
  explicit Dialogs(Modal& modal) : modal_(modal) {}
  std::optional<std::string> show_open(std::string_view, int) override {
    modal_.run();
    return std::nullopt;
  }
  std::optional<std::string> show_save(std::string_view, int) override {
    modal_.run();
    return std::nullopt;
  }

 private:
  Modal& modal_;
};

// Times from the command: "Programma" at kPress, its packet 500 ms later, the verdict 3000 ms
// after that.
constexpr std::int64_t kPress = 10000;
constexpr std::int64_t kWrite = kPress + 500;
constexpr std::int64_t kVerdict = kWrite + 3000;

class ProgrammingTruth : public ::testing::Test {
 public:
  ProgrammingTruth() {
    f.emplace(Environment{clock, clock, port, dialogs,
                          [this](const std::string&) {
                            modal.run();
                            return std::string();  // no password yet: the editor opens
                          },
                          {}, temp.path().string()});
    f->Frm_mess.on_changed = [this] {
      if (f->Frm_mess.given() != given_) notices.push_back({clock.now_ms(), f->Frm_mess.text()});
      given_ = f->Frm_mess.given();
    };
    f->Form_ok.on_changed = [this] { (f->Form_ok.shown() ? popup_shown : popup_hidden).push_back(clock.now_ms()); };
    f->Form_Load();
    f->Form_titolo_Cmd_OK_Click();
    f->cmd_connessione_Click();
    EXPECT_EQ(f->w.stato, link::kConnessa);
    notices.clear();
  }
  ~ProgrammingTruth() override { f.reset(); }

  // The unit answers the next packet with `reply`, its last byte in `after_write` ms after the
  // write is done; `silent`: never.
  void answer_packet(std::int64_t after_write, std::string reply = "A", bool silent = false) {
    Answer a;
    a.silent = silent;
    a.delay_ms = static_cast<int>(after_write - link::sim::line_ms(57) - link::sim::line_ms(reply.size()));
    a.reply = std::move(reply);
    unit.script(Phase::program, a);
  }
  void at(std::int64_t ms, std::function<void()> act) { clock.call_at(ms, std::move(act)); }
  // The state label as the refresh showed it, sampled at `ms`.
  void sample_label(std::int64_t ms) {
    at(ms, [this, ms] { labels.push_back({ms, f->w.Lbl_stato.caption}); });
  }
  std::vector<std::int64_t> xs_between(std::int64_t from, std::int64_t to) const {
    std::vector<std::int64_t> at;
    for (const auto& w : port.writes) {
      if (w.bytes == "X" && w.at_ms >= from && w.at_ms <= to) at.push_back(w.at_ms);
    }
    return at;
  }
  std::vector<std::int64_t> packets_written() const {
    std::vector<std::int64_t> at;
    for (const auto& w : port.writes) {
      if (w.bytes.size() == record::kRecordSize) at.push_back(w.at_ms);
    }
    return at;
  }
  bool labels_all(const std::string& caption) const {
    for (const Notice& l : labels) {
      if (l.text != caption) return false;
    }
    return true;
  }

  test_support::TempFolder temp{"vlt_truth_"};
  VirtualClock clock;
  link::sim::Peripheral unit{"QX"};
  link::sim::SimPort port{clock, unit};
  Modal modal{clock};
  Dialogs dialogs{modal};
  std::optional<Form_principale> f;
  std::vector<Notice> notices;
  std::vector<Notice> labels;  // {time, caption}
  std::vector<std::int64_t> popup_shown, popup_hidden;

 private:
  unsigned given_ = 0;
};

// A fresh program, for a further row inside one test.
struct Fresh : ProgrammingTruth {
  void TestBody() override {}
};

// A second "Programma" 1300 ms after the first packet; the unit accepts the first at +1500 and
// never answers the second. From the second command to its verdict no "X" goes out, so nothing
// can pass an "X"'s reply off as the second packet's answer.
TEST_F(ProgrammingTruth, ASecondPacketNeverAnsweredIsReportedAsNotDone) {
  answer_packet(1500);
  answer_packet(0, "A", true);
  at(kPress, [this] { f->cmd_programma_Click(); });
  at(kWrite + 1300, [this] { f->cmd_programma_Click(); });
  clock.run_until(kWrite + 1800 + 3000 + 2000);

  const std::int64_t second = kWrite + 1800;
  EXPECT_EQ(packets_written(), (std::vector<std::int64_t>{kWrite, second}));
  EXPECT_EQ(popup_shown, std::vector<std::int64_t>{kWrite + 1500});
  EXPECT_EQ(popup_hidden, std::vector<std::int64_t>{second}) << "the verdict speaks for the second";
  EXPECT_EQ(notices, (std::vector<Notice>{{second + 3000, "Programmazione non avvenuta."}}));
  EXPECT_TRUE(xs_between(kPress, second + 3000 + 2000).empty()) << "no answer since the command";
  EXPECT_EQ(f->w.stato, link::kDisconnessa) << "an unanswered packet ends the link, as ever";
}

struct QuestionRow {
  const char* what;
  void (Form_principale::*command)();
  bool ends_link;  // the command itself leaves the link
};
void PrintTo(const QuestionRow& r, std::ostream* os) { *os << r.what; }

class QuestionOnScreen : public ProgrammingTruth, public ::testing::WithParamInterface<QuestionRow> {};

// "Programma"; 800 ms later a command that asks something, left open for 4 s; the unit accepts
// 1500 ms after the packet. The answer is judged as it comes and the verdict, under the question,
// speaks truthfully.
TEST_P(QuestionOnScreen, TheAnswerIsJudgedAsItArrives) {
  const QuestionRow& r = GetParam();
  answer_packet(1500);
  modal.open_ms = 4000;
  at(kPress, [this] { f->cmd_programma_Click(); });
  at(kPress + 800, [this, command = r.command] { ((*f).*command)(); });
  for (std::int64_t t = kVerdict + 600; t <= kPress + 800 + 4000; t += 500) sample_label(t);
  clock.run_until(kVerdict + 6000);

  EXPECT_GE(modal.opened, 1);
  EXPECT_EQ(popup_shown, std::vector<std::int64_t>{kWrite + 1500});
  EXPECT_EQ(popup_hidden, std::vector<std::int64_t>{kVerdict});
  for (const Notice& n : notices) EXPECT_NE(n.text, "Programmazione non avvenuta.") << n.at_ms;
  if (r.ends_link) {
    EXPECT_EQ(f->w.stato, link::kDisconnessa);
  } else {
    EXPECT_TRUE(labels_all("attiva")) << "the link stays up under the question";
    EXPECT_FALSE(xs_between(kWrite + 1500, kVerdict).empty()) << "the keep-alive runs under it";
    EXPECT_EQ(f->w.stato, link::kConnessa);
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, QuestionOnScreen,
                         ::testing::Values(QuestionRow{"Gestione_rete", &Form_principale::Cmd_dati_base_Click, false},
                                           QuestionRow{"Cambia_password", &Form_principale::Cmd_change_pw_Click, false},
                                           QuestionRow{"Apri_configurazione",
                                                       &Form_principale::Cmd_open_report_Click, true}),
                         [](const auto& p) { return std::string(p.param.what); });

// An "A" 3400 ms after the packet, past its verdict: the verdict said it was not done, the late
// answer says it was, and its popup goes 3000 ms later as a notice does, also under a question.
TEST_F(ProgrammingTruth, APopupPastTheVerdictHidesItself) {
  for (const bool question : {false, true}) {
    SCOPED_TRACE(question ? "with a password prompt open" : "alone");
    Fresh t;
    t.answer_packet(3400);
    t.at(kPress, [&t] { t.f->cmd_programma_Click(); });
    if (question) {
      t.modal.open_ms = 7000;
      t.at(kPress + 800, [&t] { t.f->Cmd_dati_base_Click(); });
    }
    t.clock.run_until(kVerdict + 5000);
    EXPECT_EQ(t.notices, (std::vector<Notice>{{kVerdict, "Programmazione non avvenuta."}}));
    EXPECT_EQ(t.popup_shown, std::vector<std::int64_t>{kWrite + 3400});
    EXPECT_EQ(t.popup_hidden, std::vector<std::int64_t>{kWrite + 3400 + 3000});
  }
}

// "Connetti" 200 ms after the packet, with a unit that answers its access codes at once: the link
// it brings up stays up whether the packet is answered or not. Until the packet's verdict the
// programming stands ("programma", no "X"); then the new link's keep-alive starts.
TEST_F(ProgrammingTruth, ALinkBroughtUpDuringTheAnswerWaitStaysUp) {
  struct Row {
    const char* what;
    bool answered;
  };
  for (const Row& r : {Row{"answered at +1500", true}, Row{"never answered", false}}) {
    SCOPED_TRACE(r.what);
    std::optional<Fresh> fresh;
    ProgrammingTruth* t = r.answered ? static_cast<ProgrammingTruth*>(this) : &fresh.emplace();
    // The unit's own answers would queue behind the packet's: this one answers its access codes
    // at once and the packet on its own time.
    t->answer_packet(0, "A", true);
    if (r.answered) t->port.inject(kWrite + 1500, "A");
    t->at(kPress, [t] { t->f->cmd_programma_Click(); });
    std::string stato_before_verdict;
    t->at(kWrite + 200, [t] { t->f->cmd_connessione_Click(); });
    t->at(kVerdict - 100, [t, &stato_before_verdict] { stato_before_verdict = t->f->w.stato; });
    for (std::int64_t ms = kVerdict + 600; ms <= kVerdict + 10000; ms += 500) t->sample_label(ms);
    t->clock.run_until(kVerdict + 10000);

    EXPECT_EQ(stato_before_verdict, link::kProgramma);
    EXPECT_TRUE(t->xs_between(kWrite, r.answered ? kWrite + 1499 : kVerdict - 1).empty())
        << "no keep-alive while the packet is awaited";
    EXPECT_FALSE(t->xs_between(kVerdict, kVerdict + 1000).empty()) << "the keep-alive started";
    EXPECT_TRUE(t->labels_all("attiva"));
    EXPECT_EQ(t->f->w.stato, link::kConnessa);
    EXPECT_EQ(t->notices.empty(), r.answered);
  }
}

// A failed check's notice, then "Programma" 1 s later with the field mended; the unit answers
// 1800 ms after the packet. The notice hides itself while the packet is armed or awaited: the
// programming stands until its verdict, and the link stays up.
TEST_F(ProgrammingTruth, ANoticeHidingDuringTheExchangeLeavesTheLinkUp) {
  for (const std::int64_t answer : {1800, 2500}) {
    SCOPED_TRACE("answer at +" + std::to_string(answer));
    std::optional<Fresh> fresh;
    ProgrammingTruth* t = answer == 1800 ? static_cast<ProgrammingTruth*>(this) : &fresh.emplace();
    t->answer_packet(answer);
    const std::string good = t->f->w.Txt_cod_periferica.text;
    t->at(kPress - 1000, [t] {
      t->f->w.Txt_cod_periferica.text = "0";
      t->f->cmd_programma_Click();
    });
    t->at(kPress, [t, good] {
      t->f->w.Txt_cod_periferica.text = good;
      t->f->cmd_programma_Click();
    });
    std::string stato_after_hide;
    t->at(kPress - 1000 + 3000, [t, &stato_after_hide] { stato_after_hide = t->f->w.stato; });
    for (std::int64_t ms = kPress + 250; ms <= kVerdict + 4000; ms += 500) t->sample_label(ms);
    t->clock.run_until(kVerdict + 4000);

    EXPECT_EQ(t->notices, (std::vector<Notice>{{kPress - 1000, "Codice periferica fuori range."}}));
    EXPECT_EQ(stato_after_hide, link::kProgramma);
    EXPECT_EQ(t->popup_shown, std::vector<std::int64_t>{kWrite + answer});
    for (const Notice& l : t->labels) {
      EXPECT_NE(l.text, "non attiva") << l.at_ms;
    }
    EXPECT_EQ(t->f->w.stato, link::kConnessa);
  }
}

}  // namespace
}  // namespace vlt::shell
