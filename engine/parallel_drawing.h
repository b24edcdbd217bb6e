// A level drawn by several threads (the deepest, and a long one below it),
// pixel for pixel as one thread draws it. The calling thread walks the rules with motion only and
// keeps a copy of the walk's whole state (expansions, turtle, bracket stack) every so many steps;
// workers walk again from those copies, each drawing its stretch into a private picture of what it
// reached. The level has one pen colour, so the figure is the union of those pictures. The calling
// thread polls as the one-thread walk does, at the same expansions, and puts
// what the workers drew so far on the screen before the display is served.
#pragma once

#include <cstdint>

#include "engine/interpreter.h"

struct ParallelDrawingState {
  int threads;         // threads drawing a level; 1: the calling thread alone
  uint64_t spanSteps;  // steps walked between two kept states; 0: the default
  // A level below the deepest goes to the threads from this many steps; 0: the default.
  uint64_t lowerLevelSteps;
  // A level of fewer segments stays on one thread; 0: any level may go.
  uint64_t leastSegments;
  uint64_t remembered;  // expansions the last drawing's walk ahead took from its memo
};

extern ParallelDrawingState parallelDrawing;

// One thread, the default stretch, no least segments.
void ResetParallelDrawing();

// The cores this program may run on (its affinity), 1..256.
int MachineThreads();

// How the program and tarvo-render draw: on `threads` threads, a level of
// fewer than 65536 segments on one.
void UseThreads(int threads);

// Whether the level now being drawn can go to several threads: more than one
// asked for, the deepest level or one below it of at least lowerLevelSteps
// steps, drawn into a window on the segment path with no output hook,
// expansion hook or step display. An export's segments and the projected
// lines reach their hooks in walk order, on the calling thread.
bool ParallelDrawingApplies();

// Draws the level of the decoded rules as the one-thread walk would, on
// parallelDrawing.threads threads, leaving the picture, the counts, the
// turtle, the bracket stack and the drawing's state as one thread leaves them.
void InterpretRuleInParallel(const DecodedRules& rules, float startX, float startY, float startZ,
                             float headingXZ, float headingXY, float headingYZ, float length,
                             int16_t level);

// Called from a poll hook before it asks the user anything (the stop
// question): while a level is drawn on several threads, draws everything
// the walk has passed, so that the screen and the drawing's state are as one
// thread leaves them at this poll. Otherwise does nothing.
void SettleParallelDrawing();
