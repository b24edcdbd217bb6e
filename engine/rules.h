// Rule preparation: the rules of B, t and b derived from the T generator,
// and the lengths of all eleven slots. Runs before every drawing.
#pragma once

// Writes slots 8 (mirror of T), 9 (T reversed) and 10 (mirror reversed) and
// measures every slot into ruleLengths.
void PrepareRules();

// Reverses a terminated text of up to 127 characters in place.
void ReverseRuleText(char* text);
