/*
 * Tests the record's building blocks: frequency-to-channel-word encoding and reading back, band
 * edges, the limits of what a word or a two-byte split can hold, modulo-256 checksums over a byte
 * range, and a layout whose fields follow each other up to kRecordSize. Further tests fix the
 * starting values of ConfigControls, the protocol rows each model gets and the peripheral-code
 * limit for each protocol row and model.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <string>

#include "form/numbers.h"
#include "record/codec.h"
#include "record/config.h"
#include "record/layout.h"

namespace vlt::record {
namespace {

// One row of the word table: the typed frequency, whether it is a receive frequency, the expected
// channel number, the three bytes of the word and the text the decoder shows.
struct WordCase {
  double typed;
  bool receive;
  std::uint32_t n;
  std::uint8_t first, second, flag;
  const char* shown;
};
// Lets gtest name a failing row by its frequency, direction and channel instead of dumping raw
// bytes.
void PrintTo(const WordCase& c, std::ostream* os) {
  *os << c.typed << (c.receive ? " receive" : " transmit") << " -> N " << c.n;
}

// Typed frequency -> carried word -> what the decoder shows, for both kinds of word.
class ChannelWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(ChannelWords, EncodeAndReadBack) {
  const WordCase& c = GetParam();
  // A receive frequency inside a band gets that band's shift; transmit frequencies and frequencies
  // outside both bands get none.
  int shift = 0;
  if (c.receive && in_vhf(c.typed)) shift = kShiftRxVhf;
  if (c.receive && in_uhf(c.typed)) shift = kShiftRxUhf;
  const auto n = channel_number(c.typed, shift);
  ASSERT_TRUE(n.has_value());
  EXPECT_EQ(*n, c.n);
  const auto w = ftob(c.typed, shift);
  ASSERT_TRUE(w.has_value());
  EXPECT_EQ(*w, (ChannelWord{c.first, c.second, c.flag}));
  EXPECT_EQ(word_channel(*w), c.n);
  EXPECT_EQ(signed_text(shown_frequency(*w, c.receive)), c.shown);
}

// For transmit, N is the typed MHz times 80 (150 gives 12000, 409.6 gives 32768); the receive
// shift makes 150 receive 13712 and 400 receive 28400 instead of 32000, and 409.6 and up set the
// flag byte.
INSTANTIATE_TEST_SUITE_P(
    Table, ChannelWords,
    ::testing::Values(WordCase{150.000, true, 13712, 0x6B, 0x10, 0, " 150"},
                      WordCase{160.000, true, 14512, 0x71, 0x30, 0, " 160"},
                      WordCase{174.000, true, 15632, 0x7A, 0x10, 0, " 174"},
                      WordCase{400.000, true, 28400, 0xDD, 0xB0, 0, " 400"},
                      WordCase{433.500, true, 31080, 0xF2, 0xA8, 0, " 433.5"},
                      WordCase{470.000, true, 34000, 0x09, 0x90, 1, " 470"},
                      WordCase{150.000, false, 12000, 0x5D, 0xA0, 0, " 150"},
                      WordCase{161.000, false, 12880, 0x64, 0x90, 0, " 161"},
                      WordCase{409.600, false, 32768, 0x00, 0x00, 1, " 409.6"},
                      WordCase{409.5875, false, 32767, 0xFF, 0xBF, 0, " 409.5875"},
                      WordCase{433.500, false, 34680, 0x0E, 0xB8, 1, " 433.5"},
                      WordCase{470.000, false, 37600, 0x25, 0xA0, 1, " 470"},
                      // An empty box with channel 2 off: carried as 0, shown as the fallback.
                      WordCase{0, false, 0, 0x00, 0x00, 0, " 161"},
                      WordCase{0, true, 0, 0x00, 0x00, 0, " 161"}));

// The two words differ only in bit 6 of the second byte and must read back as the same frequency.
TEST(ChannelWordReading, Bit6OfTheSecondByteIsIgnored) {
  EXPECT_DOUBLE_EQ(btof({0x6B, 0x10, 0}), btof({0x6B, 0x50, 0}));
  EXPECT_NEAR(btof({0x6B, 0x10, 0}), 171.4, 1e-9);
}

// Both bands include their end points; values just outside, and 0, belong to neither.
TEST(BandTest, EdgesAreInside) {
  struct {
    double f;
    bool vhf, uhf;
  } cases[] = {{150, true, false},     {174, true, false},       {400, false, true},
               {470, false, true},     {149.9999, false, false}, {174.0001, false, false},
               {399.9999, false, false}, {470.0001, false, false}, {0, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(in_vhf(c.f), c.vhf) << c.f;
    EXPECT_EQ(in_uhf(c.f), c.uhf) << c.f;
  }
}

// The word holds channels 0 to 65535 at 80 channels per MHz, so 819.1875 is the last frequency
// that fits; negative, infinite and NaN inputs are refused as well.
TEST(ChannelWordLimits, ValuesThatCannotBeCarriedAreReported) {
  EXPECT_FALSE(ftob(-0.1).has_value());
  EXPECT_FALSE(ftob(819.2).has_value());  // channel 65536
  EXPECT_TRUE(ftob(819.1875).has_value());  // channel 65535
  EXPECT_FALSE(ftob(std::numeric_limits<double>::infinity()).has_value());
  EXPECT_FALSE(ftob(std::numeric_limits<double>::quiet_NaN()).has_value());
}

// The value is rounded and then split into a high and a low byte, so 1234 gives 4 and 210 (4 × 256
// + 210); 256.5 gives 256 just as 255.5 does, so halves are not all rounded up.
TEST(Bin2Bcd, SplitsTheRoundedNumber) {
  struct {
    double v;
    std::uint8_t msb, lsb;
  } cases[] = {{255, 0, 255}, {255.5, 1, 0}, {256.5, 1, 0}, {0.49, 0, 0},
               {1234, 4, 210}, {255.725, 1, 0}, {65535, 255, 255}};
  for (const auto& c : cases) {
    const auto s = bin2bcd(c.v);
    ASSERT_TRUE(s.has_value()) << c.v;
    EXPECT_EQ(s->msb, c.msb) << c.v;
    EXPECT_EQ(s->lsb, c.lsb) << c.v;
  }
  // Below 0 or above 65535 the two bytes cannot hold the value: reported, never cut.
  for (double v : {-0.6, -1.0, 65535.6, 65536.0, 99999.0}) EXPECT_FALSE(bin2bcd(v).has_value()) << v;
  EXPECT_TRUE(bin2bcd(-0.5).has_value());  // rounds to 0
}

// The range end is inclusive: bytes 2 and 31 add to 300, which wraps to 44, and byte 54 falls
// outside the range 34 to 53.
TEST(Checksums, WrapModulo256AndCoverOnlyTheirRange) {
  Record r{};
  r[2] = 200;
  r[31] = 100;  // 300 -> 44
  r[32] = 77;   // not covered
  r[0] = 9;     // not covered
  EXPECT_EQ(checksum(r, 2, 31), 44);
  r[34] = 1;
  r[53] = 2;
  r[54] = 99;
  EXPECT_EQ(checksum(r, 34, 53), 3);
}

// Walks kLayout in order and requires each offset to equal the end of the field before it, with
// the last field ending at kRecordSize.
TEST(Layout, FieldsFollowEachOtherWithoutGaps) {
  std::size_t next = 0;
  for (const Field& f : kLayout) {
    EXPECT_EQ(f.offset, next) << f.name;
    next = f.offset + f.width;
  }
  EXPECT_EQ(next, kRecordSize);
  EXPECT_EQ(off::checksum_1, 32u);
  EXPECT_EQ(off::codice_errore, 33u);
  EXPECT_EQ(off::checksum_2, 54u);
}

TEST(ConfigurationValues, StartingValues) {
  ConfigControls c;
  EXPECT_EQ(c.model(), "  ---");
  EXPECT_EQ(c.Cmb_protocollo.text(), "Non selezionato");
  EXPECT_EQ(c.Cmb_protocollo.list_count(), 0);
  EXPECT_EQ(c.Cmb_cod_rete_centrale.text(), "Non trovato");
  EXPECT_EQ(c.Cmb_cod_rete_perif.text(), "Non associato");
  EXPECT_EQ(c.Cmb_dir_toni.text(), "Dir/Toni");
  EXPECT_EQ(c.Cmb_dir_toni.list_index(), -1);
  EXPECT_EQ(c.Chk_load_conf.value, 1);
  EXPECT_EQ(c.Check2.value, 0);
  EXPECT_EQ(c.Check1.value, 0);
  EXPECT_FALSE(c.Opt_rep_attivata.value || c.Opt_rep_disattivata.value);
  // The reserve bytes start at these fixed values, which snapshot() records and which therefore
  // have to survive an open or a failed save.
  EXPECT_EQ((std::array{c.riserva_1, c.riserva_2, c.riserva_3, c.riserva_4}), (std::array{152, 118, 84, 50}));
  EXPECT_EQ(c.gruppo, 255);
  EXPECT_EQ(c.posizione, 55);
  EXPECT_EQ(c.codice_errore, 0);
  c.add_fixed_rows();
  for (const ComboBox& l : c.Cmb_uscita) EXPECT_EQ(l.items(), (std::vector<std::string>{"Bistabile", "Monost."}));
  for (const ComboBox& l : c.Cmb_in) EXPECT_EQ(l.items(), (std::vector<std::string>{"Allarme", "Stato"}));
  EXPECT_EQ(c.Cmb_dir_toni.items(), (std::vector<std::string>{"Dir/Toni", "Ripetuto"}));
}

// QX gets a blank fifth row where Q/QV gets "KZT 63", and the placeholder model "  ---" falls back
// to the Q/QV rows.
TEST(ConfigurationValues, ProtocolListByModel) {
  ConfigControls c;
  c.fill_protocol_list("QX");
  EXPECT_EQ(c.Cmb_protocollo.items(),
            (std::vector<std::string>{"MERIDAN", "KZT 61", "DWQ", "KZT 62", " ", "RV 700"}));
  EXPECT_EQ(c.Cmb_protocollo.list_index(), -1);
  c.fill_protocol_list("Q/QV");
  EXPECT_EQ(c.Cmb_protocollo.items()[4], "KZT 63");
  c.fill_protocol_list("  ---");  // a file opened before any identification gets the Q/QV rows
  EXPECT_EQ(c.Cmb_protocollo.items()[4], "KZT 63");
}

// Rows 2 and 3 allow 99999 under either model and rows 0, 1 and -1 allow 4095 under Q/QV; QX
// allows 99999 for rows 4 and 5 but 4095 for row 1, "  ---" gives 99999 for row -1, and a
// lower-case "qx" counts as QX.
TEST(ConfigurationValues, PeripheralCodeLimitByProtocolAndModel) {
  struct {
    int row;
    const char* model;
    int limit;
  } cases[] = {{0, "Q/QV", 4095}, {1, "QX", 4095},    {2, "Q/QV", 99999}, {3, "QX", 99999},
               {4, "Q/QV", 4095}, {4, "QX", 99999},   {5, "Q/QV", 4095},  {5, "QX", 99999},
               {-1, "Q/QV", 4095}, {-1, "  ---", 99999}, {5, "qx", 99999}};
  for (const auto& c : cases) EXPECT_EQ(range_periferica_for(c.row, c.model), c.limit) << c.row << c.model;
}

}  // namespace
}  // namespace vlt::record
