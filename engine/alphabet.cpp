/*
 * Spreads the short symbol list over a 256-entry table at compile time, so a lookup is one array
 * index.
 */
#include "engine/alphabet.h"

#include <array>

namespace {

// Every character's row, indexed by its byte.
constexpr std::array<SymbolRow, 256> MakeRowsByByte() {
  std::array<SymbolRow, 256> rows{};
  for (int byte = 0; byte < 256; ++byte) {
    char symbol = static_cast<char>(byte);
    rows[byte] = SymbolRow{symbol, kIgnore, 0, kTurnNone, symbol, symbol};
  }
  // Must follow the fill above, whose ignored rows the listed symbols overwrite.
  for (const SymbolRow& row : kAlphabet)
    rows[static_cast<unsigned char>(row.symbol)] = row;
  return rows;
}

constexpr std::array<SymbolRow, 256> kRowsByByte = MakeRowsByByte();

}  // namespace

const SymbolRow& SymbolRowOf(char symbol) {
  // Where char is signed, bytes above 127 would otherwise index below zero.
  return kRowsByByte[static_cast<unsigned char>(symbol)];
}

int RuleSymbolSlot(char symbol) {
  const SymbolRow& row = SymbolRowOf(symbol);
  return row.kind == kRule ? row.target : -1;
}
