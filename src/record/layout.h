/*
 * Describes each record field as an offset, a width and a name, and derives the named off::
 * offsets from that table at compile time. Moving a field in kLayout therefore moves its constant,
 * and every encoder and decoder use of it, with it. The fixed frame bytes and the USX bit masks
 * also live here. The static_assert at the end checks that the last field ends exactly at
 * kRecordSize.
 */
#pragma once
// The 57-byte configuration record: one layout for the programming packet, the record read from
// the peripheral and the content of a .cnf file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vlt::record {

constexpr std::size_t kRecordSize = 57;
using Record = std::array<std::uint8_t, kRecordSize>;

// Width is in bytes and is 1 or 2 throughout the table.
struct Field {
  std::size_t offset;
  std::size_t width;
  std::string_view name;
};

// Every field in the order of its offsets; no gaps, no padding.
inline constexpr std::array<Field, 42> kLayout{{
    {0, 1, "byte_inizio"},       {1, 1, "byte_comando"},      {2, 2, "rx1"},
    {4, 2, "tx1"},               {6, 2, "rx2"},               {8, 2, "tx2"},
    {10, 1, "USX"},              {11, 1, "riserva_1"},        {12, 1, "riserva_2"},
    {13, 1, "riserva_3"},        {14, 1, "riserva_4"},        {15, 1, "byte_zero_15"},
    {16, 1, "codice_protocollo"}, {17, 2, "cod_periferica"},  {19, 1, "byte_zero_19"},
    {20, 1, "opzioni_aggancio"}, {21, 2, "codice_rep"},       {23, 2, "cod_rete_1"},
    {25, 1, "tot_tentativi"},    {26, 2, "primo_perif_rip"},  {28, 2, "ultimo_perif_rip"},
    {30, 2, "cod_rete_2"},       {32, 1, "checksum_1"},       {33, 1, "codice_errore"},
    {34, 2, "uscita1"},          {36, 2, "uscita2"},          {38, 2, "uscita3"},
    {40, 2, "uscita4"},          {42, 1, "opzioni_tx"},       {43, 1, "max_tentativi"},
    {44, 2, "gruppo"},           {46, 1, "posizione"},        {47, 1, "ingressi"},
    {48, 1, "slot_aggancio"},    {49, 1, "assestamento_TX"},  {50, 1, "assestamento_PLL"},
    {51, 1, "indice_filtro"},    {52, 1, "tipo_periferica"},  {53, 1, "dir_toni"},
    {54, 1, "checksum_2"},       {55, 1, "byte_chiusura"},    {56, 1, "byte_fine"},
}};

// Linear search by name. A misspelt name reaches the throw, and a throw in a constant evaluation
// stops the off:: definition from compiling.
constexpr const Field& field(std::string_view name) {
  for (const Field& f : kLayout) {
    if (f.name == name) return f;
  }
  throw "no such field";  // compile-time use only
}

namespace off {
// Each constant is a start offset. Two-byte fields follow the encoder's byte order: low byte first
// for binary values, and the order set by bin2bcd for BCD fields.
constexpr std::size_t byte_inizio = field("byte_inizio").offset;
constexpr std::size_t byte_comando = field("byte_comando").offset;
constexpr std::size_t rx1 = field("rx1").offset;
constexpr std::size_t tx1 = field("tx1").offset;
constexpr std::size_t rx2 = field("rx2").offset;
constexpr std::size_t tx2 = field("tx2").offset;
constexpr std::size_t USX = field("USX").offset;
constexpr std::size_t riserva_1 = field("riserva_1").offset;
constexpr std::size_t codice_protocollo = field("codice_protocollo").offset;
constexpr std::size_t cod_periferica = field("cod_periferica").offset;
constexpr std::size_t byte_zero_19 = field("byte_zero_19").offset;
constexpr std::size_t opzioni_aggancio = field("opzioni_aggancio").offset;
constexpr std::size_t codice_rep = field("codice_rep").offset;
constexpr std::size_t cod_rete_1 = field("cod_rete_1").offset;
constexpr std::size_t tot_tentativi = field("tot_tentativi").offset;
constexpr std::size_t primo_perif_rip = field("primo_perif_rip").offset;
constexpr std::size_t ultimo_perif_rip = field("ultimo_perif_rip").offset;
constexpr std::size_t cod_rete_2 = field("cod_rete_2").offset;
// At 32, so the encoder's first checksum covers bytes up to 31.
constexpr std::size_t checksum_1 = field("checksum_1").offset;
constexpr std::size_t codice_errore = field("codice_errore").offset;
constexpr std::size_t uscita1 = field("uscita1").offset;
constexpr std::size_t opzioni_tx = field("opzioni_tx").offset;
constexpr std::size_t max_tentativi = field("max_tentativi").offset;
constexpr std::size_t gruppo = field("gruppo").offset;
constexpr std::size_t posizione = field("posizione").offset;
constexpr std::size_t ingressi = field("ingressi").offset;
constexpr std::size_t slot_aggancio = field("slot_aggancio").offset;
constexpr std::size_t indice_filtro = field("indice_filtro").offset;
constexpr std::size_t tipo_periferica = field("tipo_periferica").offset;
constexpr std::size_t dir_toni = field("dir_toni").offset;
constexpr std::size_t checksum_2 = field("checksum_2").offset;
constexpr std::size_t byte_chiusura = field("byte_chiusura").offset;
constexpr std::size_t byte_fine = field("byte_fine").offset;
}  // namespace off

// The first two and the last two bytes of every packet are fixed values.
constexpr std::uint8_t kByteInizio = 0x0A;
constexpr std::uint8_t kByteComando = 0x50;  // "P"
constexpr std::uint8_t kByteChiusura = 0xD8;
constexpr std::uint8_t kByteFine = 0x0D;

// Bits of the flag byte USX.
namespace usx {
// Set in every packet the encoder builds.
constexpr std::uint8_t always = 0x80;
constexpr std::uint8_t out7_no_risposta = 0x40;
constexpr std::uint8_t funzione_rep = 0x10;
// The four channel flags, set when ftob reports a flag for that channel's word. The bit 0x20 has
// no name here.
constexpr std::uint8_t flag_rx1 = 0x08;
constexpr std::uint8_t flag_tx1 = 0x04;
constexpr std::uint8_t flag_rx2 = 0x02;
constexpr std::uint8_t flag_tx2 = 0x01;
}  // namespace usx

// A field added or widened without shrinking another makes this fail to compile.
static_assert(kLayout.back().offset + kLayout.back().width == kRecordSize);

}  // namespace vlt::record
