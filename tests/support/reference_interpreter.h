// A second interpreter for the tests: plain recursion over the rule slots,
// written straight from the drawing rules, with its own turtle. The engine's
// explicit-stack interpreter must produce the same segments, step displays
// and stops for every document shallow enough to recurse here.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tests/support/engine_fixture.h"

struct ReferenceRun {
  std::vector<Segment> segments;           // every call of the segment output
  std::vector<char> steps;                 // every step display, in order
  int polls = 0;                           // polls at expansion starts
  std::vector<TurtleState> polledTurtles;  // the turtle each poll sees, in order
  std::vector<uint64_t> polledSteps;       // the step count each poll sees, in order
  uint64_t stepCount = 0;                  // the symbols of every expansion begun
  TurtleState turtle{};                    // where the walk left the turtle
};

// Interprets level `level` of the current document (rules prepared by the
// caller). `poll` runs at every expansion start with the poll count; it may
// return true to request a stop there, after which nothing more is drawn.
// `stepStop` runs at every step display with the steps shown so far and may
// request a stop in the same way.
ReferenceRun RunReference(int level, const std::function<bool(int)>& poll = nullptr,
                          const std::function<bool(int)>& stepStop = nullptr);
