// Drawing the deepest level alone: the command-line renderer's outputs show
// only what the last level leaves in the window, and when nothing passes
// from one level to the next the levels before it need not be drawn.
#pragma once

// True when the brackets of every rule slot the axiom reaches balance, as
// PrepareRules left them: no ] before its [, as many of each. Then a level leaves the bracket
// stack as it found it, empty, and the stack is all that a level hands on
// (each starts the turtle afresh and the window is erased before it).
bool RuleBracketsBalance();

// When the brackets of drawingPlan's rules balance, has the next
// DrawPlannedLevels start at the deepest level, with the segments and steps
// the plan forecasts for the levels before it counted as drawn so that the
// interpreter's totals come out as for every level; otherwise every level
// is drawn. Returns the first level to be drawn.
int SkipToDeepestLevel();
