// A unit read with "Carica dati da per." ticked and programmed back untouched gets back what it
// held: the record is decoded into the window, the refresh ticks over it, and "Programma" builds
// the packet from what the window then shows. Every value of the fields below either comes back
// byte for byte or is refused by a named check; the few fields the refresh ties to a choice
// (the protocol a "QX" is held to under "Config Old") come back as that choice says.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "../record/record_fixtures.h"
#include "test_support/virtual_clock.h"
#include "link/main_controls.h"
#include "record/codec.h"
#include "record/decoder.h"
#include "record/encoder.h"
#include "record/layout.h"
#include "shell/refresh.h"

namespace vlt::shell {
namespace {

using record::kModelQQV;
using record::kModelQX;
using record::Record;
namespace off = record::off;

struct UnitKind {
  const char* name;
  std::string_view model;
  int config_old;
};
constexpr UnitKind kSetups[] = {{"QX", kModelQX, 0},
                             {"QX, Config Old", kModelQX, 1},
                             {"Q/QV", kModelQQV, 0},
                             {"Q/QV, Config Old", kModelQQV, 1}};

constexpr const char* kAggancio = "Tempo di aggancio fuori range. (virgola non valida)";
constexpr const char* kPeriferica = "Codice periferica fuori range.";
constexpr const char* kCentrale = "Codice di rete non associato!";
constexpr const char* kPerifRete = "Codice di rete periferia non associato!";

void put16(Record& r, std::size_t offset, int v) {
  r[offset] = static_cast<std::uint8_t>(v & 0xFF);
  r[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

// The checksums of a record whose fields were changed.
void seal(Record& r) {
  r[off::checksum_1] = record::checksum(r, off::rx1, off::checksum_1 - 1);
  r[off::checksum_2] = record::checksum(r, off::uscita1, off::checksum_2 - 1);
}

// The reference configuration as this program writes it in `s`: the model byte of the set-up,
// no last repeater peripheral on a "Q/QV" (its box is kept empty there) and no minutes under
// "Config Old" (the minutes box is kept empty then). Central 0 (1234) with its peripheral 0
// (17), "DWQ", "Dir/Toni".
Record base(const UnitKind& s) {
  Record r = record::testing::example_record();
  r[off::tipo_periferica] = s.model == kModelQX ? 0 : 2;
  if (s.model == kModelQQV) put16(r, off::ultimo_perif_rip, 0);
  if (s.config_old) r[off::opzioni_tx] &= 3;
  seal(r);
  return r;
}

// What a program returns for one record: the packet it built, or the notices of the build.
struct Outcome {
  bool built = false;
  std::vector<std::uint8_t> pack;
  std::vector<std::string> notices;
};

// The program's main window, connected to a unit of the set-up's model. One window serves many
// records, as one program serves many connects.
class Program {
 public:
  explicit Program(const UnitKind& s) : setup_(s) {
    f_.add_fixed_rows();
    net_.attach(f_);
    // The selectors' handling fills the peripheral list as the directory does, from names made
    // once: a sweep runs it twice per record.
    static const std::vector<std::vector<std::string>> names = [] {
      std::vector<std::vector<std::string>> n(15);
      for (int c = 0; c < 15; ++c)
        for (int q = 0; q < 20; ++q) n[c].push_back("P" + std::to_string(c) + "-" + std::to_string(q));
      return n;
    }();
    const auto fill = [this] {
      f_.Cmb_cod_rete_perif.clear();
      const int c = f_.Cmb_cod_rete_centrale.list_index();
      for (const std::string& n : names[static_cast<std::size_t>(c < 0 ? 0 : c)]) f_.Cmb_cod_rete_perif.add_item(n);
    };
    f_.Cmb_cod_rete_centrale.on_click = fill;
    f_.Cmb_cod_rete_centrale.on_change = fill;
    f_.Check2.value = s.config_old;
  }

  // A connect reading `r` ("Carica dati da per." ticked), two ticks of the refresh (a row its
  // step 9 selects reaches the other steps on the next one), then "Programma".
  Outcome program_back(const Record& r) {
    f_.stato = link::kAttesa;
    f_.Lbl_tipo_periferica.caption = std::string(setup_.model);
    f_.fill_protocol_list(setup_.model);
    f_.dati_rec.assign(r.begin(), r.end());
    record::decodifica_dati(f_, net_);
    f_.Timer_mant.start();
    f_.stato = link::kConnessa;
    Tmr_main_Timer(f_);
    Tmr_main_Timer(f_);
    Outcome o;
    record::create_pack(f_, net_, [&o](const std::string& t) { o.notices.push_back(t); });
    o.built = f_.errore_pack == 0;
    if (o.built) o.pack = f_.pack;
    return o;
  }

  link::MainControls& window() { return f_; }

 private:
  UnitKind setup_;
  VirtualClock clock_;
  link::MainControls f_{clock_};
  record::testing::FakeNetworkCodes net_;
};

// The packet that programs `r` back: the record itself, but for the carried bytes, which every
// rebuild sends in the reverse order (their sum, and so checksum 1, stays).
std::vector<std::uint8_t> sent_back(Record r) {
  std::swap(r[off::riserva_1], r[off::riserva_1 + 3]);
  std::swap(r[off::riserva_1 + 1], r[off::riserva_1 + 2]);
  return {r.begin(), r.end()};
}

std::string differences(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& want) {
  std::ostringstream s;
  for (std::size_t i = 0; i < want.size(); ++i) {
    if (i >= got.size() || got[i] != want[i])
      s << " [" << i << "] " << (i < got.size() ? int{got[i]} : -1) << " for " << int{want[i]};
  }
  return s.str();
}

// Nothing or the packet `want`; a refusal named by `refused` when it is not null.
::testing::AssertionResult comes_back(const Outcome& o, const Record& wanted, const char* refused = nullptr) {
  if (refused) {
    if (!o.built && o.notices == std::vector<std::string>{refused})
      return ::testing::AssertionSuccess();
    std::string why = o.built ? "built" : "refused with";
    for (const std::string& n : o.notices) why += " \"" + n + "\"";
    return ::testing::AssertionFailure() << why << ", not refused with \"" << refused << "\"";
  }
  if (!o.built) {
    std::string why = "refused with";
    for (const std::string& n : o.notices) why += " \"" + n + "\"";
    return ::testing::AssertionFailure() << why;
  }
  const std::vector<std::uint8_t> want = sent_back(wanted);
  if (o.pack == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "sent" << differences(o.pack, want);
}

TEST(ProgramBack, TheReferenceRecordComesBackInEverySetup) {
  for (const UnitKind& s : kSetups) {
    Program p(s);
    EXPECT_TRUE(comes_back(p.program_back(base(s)), base(s))) << s.name;
  }
}

// All 65,536 values, a quarter in each of the four outputs at once. A time the technician typed
// in whole seconds keeps its text; any other shows tenths, which always come back.
TEST(ProgramBack, EveryOutputTimeComesBack) {
  for (const UnitKind& s : kSetups) {
    Program p(s);
    int failures = 0;
    for (int w = 0; w < 16384; ++w) {
      Record r = base(s);
      for (std::size_t i = 0; i < 4; ++i) put16(r, off::uscita1 + 2 * i, w + 16384 * static_cast<int>(i));
      seal(r);
      const ::testing::AssertionResult back = comes_back(p.program_back(r), r);
      if (!back && ++failures <= 5) {
        ADD_FAILURE() << s.name << " W=" << w << ", " << w + 16384 << ", " << w + 32768 << ", "
                      << w + 49152 << " shown as \"" << p.window().Txt_uscita[0].text << "\", \""
                      << p.window().Txt_uscita[1].text << "\", \"" << p.window().Txt_uscita[2].text
                      << "\", \"" << p.window().Txt_uscita[3].text << "\": " << back.message();
      }
    }
    EXPECT_EQ(failures, 0) << s.name << ": records whose output times do not come back";
  }
}

// k = 1 to 15 come back with either option bit; 0 and 16 to 31 show times the check refuses.
TEST(ProgramBack, EveryHookDelayComesBackOrIsRefused) {
  for (const UnitKind& s : kSetups) {
    Program p(s);
    for (int bits : {0, 32, 64, 96}) {
      for (int k = 0; k <= 31; ++k) {
        Record r = base(s);
        r[off::opzioni_aggancio] = static_cast<std::uint8_t>(bits + k);
        seal(r);
        const bool sendable = k >= 1 && k <= 15;
        EXPECT_TRUE(comes_back(p.program_back(r), r, sendable ? nullptr : kAggancio))
            << s.name << " k=" << k << " bits=" << bits << " shown as \""
            << p.window().Txt_rit_aggancio.text << "\"";
      }
    }
  }
}

// Each protocol this program writes, with "Out 7 su NO-risposta" off and on, together with the
// fields the refresh ties to it: "KZT 63" on a "Q/QV" is always "Ripetuto", a protocol other
// than "DWQ" carries central 0 and its peripheral 0, "RV 700" carries a main-channel index.
// Under "Config Old" a "QX" is held to "DWQ", and a "Q/QV" has only the first four rows, so the
// two codes beyond them show no row and "MERIDAN" is chosen, as for a code outside the table.
TEST(ProgramBack, EveryProtocolComesBackWithWhatItGoverns) {
  for (const UnitKind& s : kSetups) {
    Program p(s);
    for (int code : {0, 1, 2, 3, 8, 16}) {
      for (int out7 : {0, 1}) {
        Record r = base(s);
        r[off::codice_protocollo] = static_cast<std::uint8_t>(code + 128 * out7);
        r[off::USX] = static_cast<std::uint8_t>(out7 ? r[off::USX] | 64 : r[off::USX] & ~64);
        const bool ripetuto = s.model == kModelQQV && !s.config_old && code == 8;
        r[off::dir_toni] = ripetuto ? 1 : 0;
        put16(r, off::cod_rete_1, ripetuto ? 17 : 1234);
        put16(r, off::cod_rete_2, ripetuto ? 1234 : 17);
        if (code == 16) r[off::indice_filtro] = static_cast<std::uint8_t>(96 + (r[off::indice_filtro] & 15));
        seal(r);

        Record want = r;
        int held = code;
        if (s.config_old && s.model == kModelQX) held = 2;
        if (s.config_old && s.model == kModelQQV && code >= 8) held = 0;
        if (held != code) {
          want[off::codice_protocollo] = static_cast<std::uint8_t>(held + 128 * out7);
          want[off::indice_filtro] &= 15;  // only "RV 700" keeps its index
          seal(want);
        }
        EXPECT_TRUE(comes_back(p.program_back(r), want))
            << s.name << " protocol " << code << " out7 " << out7 << " shown as row "
            << p.window().Cmb_protocollo.list_index();
      }
    }
  }
}

// The peripheral code against the limit of each protocol: at the limit it comes back, past it
// (and 0) the check refuses it; a 16-bit field never reaches 99999.
TEST(ProgramBack, PeripheralCodesInsideTheLimitComeBackOthersAreRefused) {
  struct Case {
    int protocol;
    bool qqv_limit_4095;  // the limit on a "Q/QV" is 4095
    bool qx_limit_4095;
  };
  const Case cases[] = {{0, true, true},   {1, true, true},  {2, false, false},
                        {3, false, false}, {8, true, false}, {16, true, false}};
  for (const UnitKind& s : kSetups) {
    Program p(s);
    for (const Case& k : cases) {
      for (int code : {0, 1, 4095, 4096, 65535}) {
        Record r = base(s);
        r[off::codice_protocollo] = static_cast<std::uint8_t>(k.protocol);
        const bool ripetuto = s.model == kModelQQV && !s.config_old && k.protocol == 8;
        r[off::dir_toni] = ripetuto ? 1 : 0;
        put16(r, off::cod_rete_1, ripetuto ? 17 : 1234);
        put16(r, off::cod_rete_2, ripetuto ? 1234 : 17);
        if (k.protocol == 16) r[off::indice_filtro] = static_cast<std::uint8_t>(32 + (r[off::indice_filtro] & 15));
        put16(r, off::cod_periferica, code);
        seal(r);
        // Under "Config Old" the protocol may be held to another one (see above), with its limit.
        int held = k.protocol;
        if (s.config_old && s.model == kModelQX) held = 2;
        if (s.config_old && s.model == kModelQQV && k.protocol >= 8) held = 0;
        if (held != k.protocol) continue;  // shown by the protocol test
        const bool limit_4095 = s.model == kModelQQV ? k.qqv_limit_4095 : k.qx_limit_4095;
        const bool sendable = code >= 1 && code <= (limit_4095 ? 4095 : 65535);
        EXPECT_TRUE(comes_back(p.program_back(r), r, sendable ? nullptr : kPeriferica))
            << s.name << " protocol " << k.protocol << " code " << code;
      }
    }
  }
}

// "DWQ" network codes in and out of the technician's table. "Dir/Toni" carries the central code
// first; "Ripetuto" (chosen on a "Q/QV" only) the peripheral code first. A code missing from
// the table is refused, never replaced by another peripheral's.
TEST(ProgramBack, NetworkCodesInTheTableComeBackOthersAreRefused) {
  struct Case {
    const char* name;
    int central;
    int peripheral;
    const char* refused;
  };
  const Case cases[] = {
      {"central 0, peripheral 0", 1234, 17, nullptr},
      {"central 3, peripheral 4", 2003, 334, nullptr},
      {"central 14, peripheral 19", 2014, 1449, nullptr},
      {"central 3, peripheral of central 4", 2003, 434, kPerifRete},
      {"central 3, peripheral in no table", 2003, 9999, kPerifRete},
      {"central in no table", 9999, 334, kCentrale},
      {"codes 0", 0, 0, kCentrale},
  };
  for (const UnitKind& s : kSetups) {
    Program p(s);
    for (int ripetuto : {0, 1}) {
      if (ripetuto && s.model != kModelQQV) continue;  // a "QX" has "Dir/Toni" only
      for (const Case& k : cases) {
        Record r = base(s);
        r[off::dir_toni] = static_cast<std::uint8_t>(ripetuto);
        put16(r, off::cod_rete_1, ripetuto ? k.peripheral : k.central);
        put16(r, off::cod_rete_2, ripetuto ? k.central : k.peripheral);
        seal(r);
        EXPECT_TRUE(comes_back(p.program_back(r), r, k.refused))
            << s.name << (ripetuto ? " Ripetuto " : " Dir/Toni ") << k.name;
      }
    }
  }
}

}  // namespace
}  // namespace vlt::shell
