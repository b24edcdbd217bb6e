// The rule alphabet: one row per symbol the turtle knows, saying what it
// does, which rule slot it expands or which heading it turns, what it
// becomes in the mirror of T (the rule of B) and in a reversed rule (t, b).
// The interpreter's decoding, the segment counts and rule preparation all
// read these rows; every other character is ignored by all three and stays
// itself in the derived rules.
#pragma once

#include <cstdint>

#include "engine/document.h"

// What a symbol does.
enum SymbolKind : uint8_t {
  kIgnore,     // not a turtle symbol
  kRule,       // d D L R X Y T B t b H: a step, or its rule one level deeper
  kTurn,       // + - & ^ ( ) |
  kDivide2,    // {
  kMultiply2,  // }
  kDivide3,    // <
  kMultiply3,  // >
  kPush,       // [
  kPop,        // ]
};

// The slot H stands for: one drawn step at every depth, no rule of its own.
inline constexpr int kSlotH = kRuleSlotCount;

// Heading axes of a turn.
inline constexpr int kAxisXZ = 0;
inline constexpr int kAxisXY = 1;
inline constexpr int kAxisYZ = 2;

// How far a turn symbol turns.
enum TurnAmount : int8_t {
  kTurnBack = -1,    // the turn angle the other way
  kTurnNone = 0,     // not a turn
  kTurnForward = 1,  // the turn angle
  kTurnHalf = 2,     // 180 degrees, whatever the turn angle
};

struct SymbolRow {
  char symbol;
  SymbolKind kind;
  uint8_t target;   // rule slot (kSlotH for H) of a rule symbol, axis of a turn, else 0
  TurnAmount turn;  // of a turn symbol
  char mirror;      // the symbol in the mirror of T: turns the other way, B and T, b and t swapped
  char reversed;    // the symbol in a reversed rule: a division becomes the multiplication
};

inline constexpr SymbolRow kAlphabet[] = {
    {'d', kRule, kSlotLowerD, kTurnNone, 'd', 'd'},
    {'D', kRule, kSlotUpperD, kTurnNone, 'D', 'D'},
    {'L', kRule, kSlotL, kTurnNone, 'L', 'L'},
    {'R', kRule, kSlotR, kTurnNone, 'R', 'R'},
    {'X', kRule, kSlotX, kTurnNone, 'X', 'X'},
    {'Y', kRule, kSlotY, kTurnNone, 'Y', 'Y'},
    {'T', kRule, kSlotT, kTurnNone, 'B', 'T'},
    {'B', kRule, kSlotMirrorT, kTurnNone, 'T', 'B'},
    {'t', kRule, kSlotReversedT, kTurnNone, 'b', 't'},
    {'b', kRule, kSlotReversedMirrorT, kTurnNone, 't', 'b'},
    {'H', kRule, kSlotH, kTurnNone, 'H', 'H'},
    {'+', kTurn, kAxisXY, kTurnForward, '-', '+'},
    {'-', kTurn, kAxisXY, kTurnBack, '+', '-'},
    {'&', kTurn, kAxisYZ, kTurnForward, '^', '&'},
    {'^', kTurn, kAxisYZ, kTurnBack, '&', '^'},
    {')', kTurn, kAxisXZ, kTurnForward, '(', ')'},
    {'(', kTurn, kAxisXZ, kTurnBack, ')', '('},
    {'|', kTurn, kAxisXZ, kTurnHalf, '|', '|'},
    {'{', kDivide2, 0, kTurnNone, '{', '}'},
    {'}', kMultiply2, 0, kTurnNone, '}', '{'},
    {'<', kDivide3, 0, kTurnNone, '<', '>'},
    {'>', kMultiply3, 0, kTurnNone, '>', '<'},
    {'[', kPush, 0, kTurnNone, '[', '['},
    {']', kPop, 0, kTurnNone, ']', ']'},
};

// The row of any character: its own, or an ignored row that leaves the
// character itself in every derived rule.
const SymbolRow& SymbolRowOf(char symbol);

// The rule slot a symbol expands (1..10), kSlotH for H, -1 for every other symbol.
int RuleSymbolSlot(char symbol);
