// Sections: state, motion, the walk, a stretch's drawing, the workers, the level.
//
// Why the pictures come out the same: every position is computed by the
// same float and double operations in the same order as the one-thread walk
// (each walker follows the rules from an exact copy of the state), every
// line is traced by the same tracer, and all of the level's lines have the
// pen colour, so the order in which their pixels land does not matter. What
// the lines leave behind besides pixels (pen, change count, pointer hides,
// the projection's remembered point) is summed or taken from the last
// stretch that drew.
#include "engine/parallel_drawing.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/alphabet.h"
#include "engine/document.h"
#include "engine/drawing_driver.h"
#include "engine/drawing_plan.h"
#include "engine/interpreter.h"
#include "engine/interpreter_walk.h"
#include "engine/projection.h"
#include "engine/segment_path.h"
#include "platform/display.h"
#include "platform/processors.h"
#include "platform/screen.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"

// ---- state -----------------------------------------------------------------

ParallelDrawingState parallelDrawing{1, 0, 0, 0, 0};

namespace {
// About 20 ms on one thread; starting the threads and their pictures takes
// well under a millisecond.
constexpr uint64_t kDefaultLowerLevelSteps = uint64_t{1} << 20;

// The rules of the level drawn, the plan's; only read while threads draw.
DecodedRules parallelRules;
}  // namespace

void ResetParallelDrawing() {
  parallelDrawing = ParallelDrawingState{1, 0, 0, 0, 0};
}

// Fewer draw in about a millisecond, less than the threads' start and the
// second walk of their stretches cost (a spiral of 40 segments walks
// 400 000 steps).
constexpr uint64_t kLeastSegments = uint64_t{1} << 16;

void UseThreads(int threads) {
  parallelDrawing.threads = threads;
  parallelDrawing.leastSegments = kLeastSegments;
}

int MachineThreads() {
  return std::min(UsableProcessors(), 256);
}

bool ParallelDrawingApplies() {
  if (parallelDrawing.threads <= 1) return false;
  const LevelForecast planned = PlannedLevel(drawingPlan, drawing.currentLevel);
  if (parallelDrawing.leastSegments != 0 && !planned.segments.more &&
      planned.segments.value < parallelDrawing.leastSegments) {
    return false;
  }
  if (!drawing.lastLevelFlag) {
    // A level that the next one erases: on threads when it pays for them.
    const uint64_t least = parallelDrawing.lowerLevelSteps != 0 ? parallelDrawing.lowerLevelSteps
                                                                : kDefaultLowerLevelSteps;
    if (!planned.steps.more && planned.steps.value < least) return false;
  }
  if (drawing.hooks.expansionStart != nullptr) return false;
  if (document.stepMode != 0 && drawing.hooks.showStepInfo != nullptr) return false;
  // An export's segments and the projected lines are handed on in order
  // by the calling thread.
  return ReadSegmentPathSetup().enabled;
}

namespace {

using turtle_walk::DivideStep;
using turtle_walk::IsFlat;

// Long enough that keeping a state costs nothing beside the stretch's
// drawing, short enough that the last stretches balance out.
constexpr uint64_t kDefaultSpanSteps = uint64_t{1} << 16;
// Stretches waiting per thread before the walk draws one itself: enough
// that the workers keep busy while the calling thread presents the screen
// (a few milliseconds, several stretches each) or waits for the display.
// Stretches an export or a listener hears hold their segments and lines
// until handed on: fewer of them.
constexpr size_t kWaitingPerThread = 16;
constexpr size_t kWaitingPerThreadExporting = 4;

// ---- motion ----------------------------------------------------------------
// The interpreter's motion, with the sine and cosine table of the walker
// that moves: each thread fills its own.

using TrigTable = HeadingTrig[kHeadingTrigEntries];

void EmptyTrig(TrigTable& table) {
  for (HeadingTrig& entry : table)
    entry = HeadingTrig{kEmptyHeadingBits, 0, 0, 0};
}

[[gnu::always_inline]] inline const HeadingTrig& TrigIn(TrigTable& table, float heading) {
  uint32_t bits = __builtin_bit_cast(uint32_t, heading);
  HeadingTrig& entry = table[(bits * 2654435761u) >> 26];
  if (entry.headingBits != bits) [[unlikely]]
    FillTrig(entry, heading);
  return entry;
}

[[gnu::always_inline]] inline void Move(TrigTable& table, TurtleState& turtle, float step) {
  bool flatXZ = IsFlat(turtle.headingXZ);
  bool flatYZ = IsFlat(turtle.headingYZ);
  bool flatXY = IsFlat(turtle.headingXY);
  if (flatXZ && flatYZ) {
    const HeadingTrig& trig = TrigIn(table, turtle.headingXY);
    turtle.x = static_cast<float>(turtle.x + trig.sine * step);
    turtle.y = static_cast<float>(turtle.y + trig.cosine * step);
  } else if (flatXZ && flatXY) {
    const HeadingTrig& trig = TrigIn(table, turtle.headingYZ);
    turtle.y = static_cast<float>(turtle.y + trig.cosine * step);
    turtle.z = static_cast<float>(turtle.z + trig.sine * step);
  } else if (flatYZ && flatXY) {
    const HeadingTrig& trig = TrigIn(table, turtle.headingXZ);
    turtle.x = static_cast<float>(turtle.x + trig.cosine * step);
    turtle.z = static_cast<float>(turtle.z + trig.sine * step);
  }
}

// ---- the walk --------------------------------------------------------------

struct BracketStack {
  TurtleState entries[kTurtleStackSize];
  int16_t depth;
  int32_t ignoredPushes;  // [ met with a full stack, still unmatched
};

// Everything the walk goes on from: a copy of it is a stretch's start.
struct WalkFrame {
  std::vector<Activation> activations;  // outermost first; [0..current] in use
  int current;
  TurtleState turtle;
  BracketStack stack;
  uint64_t segments;  // counted by the walk and not yet handed on
};

// Brackets on the walker's own stack; every other symbol as the interpreter takes it.
[[gnu::always_inline]] inline void ApplySymbol(const RuleOperation& operation, TurtleState& turtle,
                                               float& step, BracketStack& stack) {
  switch (operation.kind) {
    case kPush:
      if (stack.depth >= kTurtleStackSize) {
        ++stack.ignoredPushes;
      } else {
        stack.entries[stack.depth++] = turtle;
      }
      break;
    case kPop:
      if (stack.ignoredPushes > 0) {
        --stack.ignoredPushes;
      } else if (stack.depth > 0) {
        turtle = stack.entries[--stack.depth];
      }
      break;
    default:
      turtle_walk::ApplySymbol(operation, turtle, step);
      break;
  }
}

// Walks on from the frame as InterpretRule's loop does, until the rules
// end or the walker's AtExpansion says stop. The walker gives
//   TrigTable& trig;
//   void Segment(fromX, fromY, fromZ, const TurtleState& to);  every drawn step
//   bool AtExpansion(seen, uint64_t& segments);  before each expansion starts,
//        with the segments counted since the last call; seen() gives the
//        turtle a poll sees
//   void Steps(int count);                         an expansion's symbols
//   void Pushed(WalkFrame& frame);                 after an expansion's record is pushed
//   bool SkipExpansion(slot, remaining, step, turtle, segments, stack);  an expansion
//        done at once
//   bool MustPush();                               the expansion gets a record of its own
template <typename Walker>
[[gnu::always_inline]] inline void WalkOn(WalkFrame& frame, const int16_t lengths[],
                                          Walker& walker) {
  Activation* const bottom = frame.activations.data();
  Activation* current = bottom + frame.current;
  TurtleState turtle = frame.turtle;
  const float divisor1 = document.divisor1;
  uint64_t segments = 0;  // in a register: the walk ahead counts every one
  for (;;) {
    // Expansions that end together end in a loop of their own, as on one
    // thread.
    while (current->index >= lengths[current->slot] && current != bottom)
      --current;
    if (current->index >= lengths[current->slot]) break;
    const RuleOperation& operation = parallelRules.operations[current->slot][current->index++];
    if (operation.kind != kRule) {
      ApplySymbol(operation, turtle, current->step, frame.stack);
      continue;
    }
    int target = operation.target;
    if (current->remaining <= 0 || target == kSlotH) {
      float fromX = turtle.x;
      float fromY = turtle.y;
      float fromZ = turtle.z;
      Move(walker.trig, turtle, current->step);
      if (target != kSlotLowerD) {
        ++segments;
        walker.Segment(fromX, fromY, fromZ, turtle);
      }
      continue;
    }
    // An expansion starts where its step starts: the step is taken only
    // for a poll to see, or when the walk stops here.
    auto stepped = [&]() __attribute__((always_inline)) {
      TurtleState after = turtle;
      Move(walker.trig, after, current->step);
      return after;
    };
    if (!walker.AtExpansion(stepped, segments)) {
      turtle = stepped();
      break;
    }
    float step = DivideStep(current->step, divisor1);
    walker.Steps(lengths[target]);
    if (walker.SkipExpansion(target, current->remaining - 1, step, turtle, segments, frame.stack))
      continue;
    if (current->remaining == 1 && !walker.MustPush()) {
      // The deepest expansion, whole: it starts nothing.
      const RuleOperation* operations = parallelRules.operations[target];
      for (int i = 0, count = lengths[target]; i < count; ++i) {
        const RuleOperation& deepest = operations[i];
        if (deepest.kind == kRule) {
          float x = turtle.x;
          float y = turtle.y;
          float z = turtle.z;
          Move(walker.trig, turtle, step);
          if (deepest.target != kSlotLowerD) {
            ++segments;
            walker.Segment(x, y, z, turtle);
          }
        } else {
          ApplySymbol(deepest, turtle, step, frame.stack);
        }
      }
    } else {
      int16_t remaining = current->remaining;
      ++current;
      *current =
          Activation{static_cast<int16_t>(target), 0, static_cast<int16_t>(remaining - 1), step};
      frame.current = static_cast<int>(current - bottom);
      frame.turtle = turtle;
      walker.Pushed(frame);
    }
  }
  frame.current = static_cast<int>(current - bottom);
  frame.turtle = turtle;
  frame.segments += segments;
}

// ---- a stretch's drawing ---------------------------------------------------

// A segment an export takes, kept until the stretches before it are handed on.
struct ExportedSegment {
  float from[3];
  float to[3];
};

// A line for the listener on projected lines, in window coordinates, kept likewise.
struct ProjectedLine {
  double h1, v1, h2, v2;
};

// What a stretch keeps for the calling thread to hand on in walk order.
struct HeardOnStretch {
  std::vector<ExportedSegment> segments;  // while an export runs
  std::vector<ProjectedLine> lines;       // while a listener hears the projected lines
};

// One stretch of the walk: where it starts, and what its drawing left.
struct alignas(64) Span {
  WalkFrame start;
  uint64_t startExpansion;  // expansions begun when it starts
  uint64_t endExpansion;    // it ends before this expansion begins
  bool first;               // the level's first: the projection's remembered point holds
  bool drawn;               // under the queue's lock
  // What the export and the listener hear of it, in walk order, for the
  // calling thread to hand on in the order of the stretches.
  HeardOnStretch heard;
  // What it drew, applied by the calling thread once all are drawn.
  bool projected;    // a segment reached the projection
  uint64_t hides;    // lines that hid the pointer
  uint64_t changes;  // lines that changed pixels
  bool penMoved;     // a line reached the window: the pen is where the last ended
  int penX;
  int penY;
  PerspectiveFactor factor;
  LastProjected last;
};

// A private picture of the screen's size: 1 where a line of the level passed.
struct alignas(64) Picture {
  std::vector<uint8_t> pixels;
  std::atomic<bool> publishWanted;  // the calling thread would show what it holds
};

// The clip box of the port's inside, and the picture drawn into.
struct StretchDrawer {
  TrigTable& trig;
  uint64_t expansions;
  uint64_t endExpansion;
  SegmentPathSetup held;
  uint8_t* pixels;
  bool lastOnScreen;
  int lastH;
  int lastV;
  bool projected;
  uint64_t hides;
  uint64_t changes;
  bool penMoved;
  int penX;
  int penY;
  HeardOnStretch* heard;  // what the export and the listener are to hear

  template <typename Seen>
  bool AtExpansion(Seen, uint64_t&) {
    return ++expansions != endExpansion;
  }
  bool SkipExpansion(int, int, float, TurtleState&, uint64_t&, const BracketStack&) {
    return false;
  }
  bool MustPush() { return false; }
  void Steps(int) {}
  void Pushed(WalkFrame&) {}

  // A line the listener hears, as the segment path or DrawViewLine gives it.
  [[gnu::noinline]] void KeepLine(const ViewPoint& a, const ViewPoint& b) {
    heard->lines.push_back(
        {a.h + held.offsetH, a.v + held.offsetV, b.h + held.offsetH, b.v + held.offsetV});
  }

  // A line as DrawViewLine draws it in the port: cut to the coordinate
  // limit, then traced with the port's inside as the clip box.
  [[gnu::noinline]] void ClippedLine(ViewPoint a, ViewPoint b) {
    if (!ClipViewLine(a, b)) return;
    if (held.projectedLine != nullptr) KeepLine(a, b);
    const int x0 = static_cast<int>(a.h) + held.originH;
    const int y0 = static_cast<int>(a.v) + held.originV;
    const int x1 = static_cast<int>(b.h) + held.originH;
    const int y1 = static_cast<int>(b.v) + held.originV;
    ++hides;
    penMoved = true;
    penX = x1;
    penY = y1;
    // The clip box as SetClipBox makes it of the port's inside.
    const int left = std::max(std::min(held.insideLeft, held.insideRight), 0);
    const int right = std::min(std::max(held.insideLeft, held.insideRight), kScreenWidth - 1);
    const int top = std::max(std::min(held.insideTop, held.insideBottom), 0);
    const int bottom = std::min(std::max(held.insideTop, held.insideBottom), kScreenHeight - 1);
    if (left > right || top > bottom) return;
    if (LineMissesBox(x0, y0, x1, y1, left, right, top, bottom)) return;
    ++changes;
    TraceLineInBox(pixels, x0, y0, x1, y1, left, right, top, bottom, 1);
  }

  // DrawSegmentOnPath into the picture.
  [[gnu::always_inline]] void Segment(float fromX, float fromY, float fromZ,
                                      const TurtleState& to) {
    if (fromX == to.x && fromY == to.y && fromZ == to.z) return;
    float probe = (to.x - to.x) + (to.y - to.y) + (to.z - to.z);
    if (probe != 0.0f) return;
    // The export takes every such segment, drawn or not.
    if (held.exporting) heard->segments.push_back({{fromX, fromY, fromZ}, {to.x, to.y, to.z}});
    if (held.exportOnly) return;
    projected = true;
    ViewPoint a;
    bool aOnScreen = false;
    int aH = 0;
    int aV = 0;
    if (held.last.valid && held.last.x == fromX && held.last.y == fromY && held.last.z == fromZ) {
      a = held.last.point;
      aOnScreen = lastOnScreen;
      aH = lastH;
      aV = lastV;
    } else {
      a = ProjectThrough(held.trig, held.factor, held.zoom, fromX, fromY, fromZ);
    }
    ViewPoint b = ProjectThrough(held.trig, held.factor, held.zoom, to.x, to.y, to.z);
    held.last = LastProjected{true, to.x, to.y, to.z, b};
    lastOnScreen = false;
    if (!a.defined || !b.defined) return;
    if (!WithinCoordinateLimit(b)) {
      ClippedLine(a, b);
      return;
    }
    int bH = static_cast<int>(b.h) + held.originH;
    int bV = static_cast<int>(b.v) + held.originV;
    lastOnScreen = true;
    lastH = bH;
    lastV = bV;
    bool aWithin = aOnScreen || WithinCoordinateLimit(a);
    if (aWithin && !aOnScreen) {
      aH = static_cast<int>(a.h) + held.originH;
      aV = static_cast<int>(a.v) + held.originV;
    }
    if (aWithin && aH >= held.insideLeft && aH <= held.insideRight && bH >= held.insideLeft &&
        bH <= held.insideRight && aV >= held.insideTop && aV <= held.insideBottom &&
        bV >= held.insideTop && bV <= held.insideBottom) {
      if (held.projectedLine != nullptr) KeepLine(a, b);
      TraceLineInsideScreen(pixels, aH, aV, bH, bV, 1);
      ++hides;
      ++changes;
      penMoved = true;
      penX = bH;
      penY = bV;
    } else {
      ClippedLine(a, b);
    }
  }
};

// Starts a cache line: where the link happens to put the drawing's hottest
// loop otherwise makes one program draw several per cent slower than
// another built from the same code (the window against tarvo-render).
[[gnu::aligned(64)]] void DrawSpan(Span& span, const int16_t lengths[],
                                   const SegmentPathSetup& setup, TrigTable& trig, Picture& picture,
                                   int16_t level, HeardOnStretch* heard) {
  StretchDrawer drawer{trig,
                       span.startExpansion,
                       span.endExpansion,
                       setup,
                       picture.pixels.data(),
                       false,
                       0,
                       0,
                       false,
                       0,
                       0,
                       false,
                       0,
                       0,
                       heard};
  if (!span.first) drawer.held.last.valid = false;
  span.start.activations.resize(static_cast<size_t>(level) + 1);
  WalkOn(span.start, lengths, drawer);
  span.projected = drawer.projected;
  span.hides = drawer.hides;
  span.changes = drawer.changes;
  span.penMoved = drawer.penMoved;
  span.penX = drawer.penX;
  span.penY = drawer.penY;
  span.factor = drawer.held.factor;
  span.last = drawer.held.last;
  span.start = WalkFrame{};  // its memory goes back at once
}

// ---- the workers -----------------------------------------------------------

struct SpanQueue {
  std::mutex lock;
  std::condition_variable spanWaiting;  // a worker may take one
  std::condition_variable allDrawn;     // every closed stretch is drawn
  std::condition_variable spanDrawn;    // a stretch was drawn while an export runs
  std::deque<Span*> waiting;            // closed stretches not yet taken, in walk order
  uint64_t closed;                      // stretches handed to the queue so far
  uint64_t drawn;                       // and drawn
  bool walkDone;
};

struct Level {
  const int16_t* lengths;
  // The segment path's constants; read again after a settled poll, while
  // no stretch is being drawn.
  SegmentPathSetup setup;
  int16_t level;
  SpanQueue queue;
  size_t waitingLimit;  // the walk draws one itself while this many wait
  // What the workers published of their pictures for the calling thread to
  // show while the level grows.
  std::mutex shownLock;
  std::vector<uint8_t> shown;
  // Lists of stretches handed on, for the next ones to fill; under the queue's lock.
  std::vector<HeardOnStretch> spareHeard;
};

// Whether an export or a listener on projected lines hears the level.
bool Listened(const SegmentPathSetup& setup) {
  return setup.exporting || setup.projectedLine != nullptr;
}

// Rows of the port's inside, where every line of the level lies.
void OrInsideRows(uint8_t* into, const uint8_t* from, const SegmentPathSetup& setup) {
  for (int y = std::max(setup.insideTop, 0); y <= std::min(setup.insideBottom, kScreenHeight - 1);
       ++y) {
    const size_t start = static_cast<size_t>(y) * kScreenWidth;
    for (size_t x = start; x < start + kScreenWidth; ++x)
      into[x] |= from[x];
  }
}

// A worker's picture into what the calling thread shows, when it asked.
void PublishPicture(Level& level, Picture& picture) {
  if (!picture.publishWanted.load(std::memory_order_relaxed)) return;
  picture.publishWanted.store(false, std::memory_order_relaxed);
  std::lock_guard<std::mutex> hold(level.shownLock);
  OrInsideRows(level.shown.data(), picture.pixels.data(), level.setup);
}

// Draws a stretch taken from the queue, publishes when asked, and counts
// it drawn: once all are, no worker touches a picture or the setup.
void DrawTaken(Level& level, Span& span, TrigTable& trig, Picture& picture) {
  const bool listened = Listened(level.setup);
  if (listened) {
    {
      std::lock_guard<std::mutex> hold(level.queue.lock);
      if (!level.spareHeard.empty()) {
        span.heard = std::move(level.spareHeard.back());
        level.spareHeard.pop_back();
      }
    }
    span.heard.segments.clear();
    span.heard.lines.clear();
  }
  DrawSpan(span, level.lengths, level.setup, trig, picture, level.level, &span.heard);
  PublishPicture(level, picture);
  std::lock_guard<std::mutex> hold(level.queue.lock);
  span.drawn = true;
  if (listened) level.queue.spanDrawn.notify_one();
  if (++level.queue.drawn == level.queue.closed) level.queue.allDrawn.notify_all();
}

// Takes and draws stretches until the walk is done and none waits.
void DrawWaitingSpans(Level& level, Picture& picture) {
  TrigTable trig;
  EmptyTrig(trig);
  for (;;) {
    Span* span = nullptr;
    {
      std::unique_lock<std::mutex> hold(level.queue.lock);
      level.queue.spanWaiting.wait(
          hold, [&] { return !level.queue.waiting.empty() || level.queue.walkDone; });
      if (level.queue.waiting.empty()) return;
      span = level.queue.waiting.front();
      level.queue.waiting.pop_front();
    }
    DrawTaken(level, *span, trig, picture);
  }
}

// ---- the walk ahead's memo -------------------------------------------------
// Within one binade a float is a whole number of ulps, and a sum rounded to
// float moves it by the rounded number of ulps of the double added, unless
// that lies near a half. So an expansion with balanced brackets moves each
// coordinate by the same whole number of ulps wherever it starts within the
// binade, as long as it stays inside: the memo keeps that number per
// coordinate, keyed by the rule, its depth, the headings, the step and the
// binades, and the walk ahead adds it at once. Every other case walks.

constexpr int kMemoEntries = 4096;
constexpr int kMemoDepths = 16;            // expansions up to this many levels deep
constexpr int64_t kMemoSteps = 4096;       // and this many steps, brackets nowhere
constexpr int32_t kMantissaLow = 1 << 23;  // a binade's mantissas, the hidden bit set
constexpr int32_t kMantissaHigh = (1 << 24) - 1;

struct MemoKey {
  int16_t slot;
  int16_t remaining;
  uint32_t headingXZ, headingYZ, headingXY;  // float bits
  uint32_t step;
  uint32_t exponents;  // the biased exponents of x, y and z, a byte each
  bool operator==(const MemoKey&) const = default;
};

struct MemoEntry {
  MemoKey key;
  bool filled;
  bool usable;        // every step away from a half ulp, every touched coordinate normal
  bool touched[3];    // x, y, z: changed by some step
  int64_t total[3];   // ulps each coordinate moves
  int64_t lowest[3];  // the least and greatest of its running sums
  int64_t highest[3];
  float headingXZ, headingYZ, headingXY;  // the headings afterwards
  uint64_t segments;
  uint64_t steps;       // symbols of the expansions inside it
  uint64_t expansions;  // expansions begun inside it
  int deepestBracket;   // the most brackets open at once inside it
};

inline uint32_t FloatBits(float value) {
  return __builtin_bit_cast(uint32_t, value);
}

inline int BiasedExponent(float value) {
  return static_cast<int>((FloatBits(value) >> 23) & 0xFF);
}

// One ulp of a float with this biased exponent, as a double.
inline double UlpOf(int exponent) {
  return __builtin_bit_cast(double, static_cast<uint64_t>(exponent - 150 + 1023) << 52);
}

struct DeepestMemo {
  // Per slot and depth: whether the whole expansion may be kept (no bracket
  // anywhere, few enough steps) and how often keeping it paid.
  bool kept[kRuleSlotCount][kMemoDepths];
  uint32_t fills[kRuleSlotCount][kMemoDepths];
  uint32_t hits[kRuleSlotCount][kMemoDepths];
  MemoEntry entries[kMemoEntries];
};

// The steps of the expansion of slot at that depth, the rule's own
// included, held at kMemoSteps + 1.
int64_t ExpansionSteps(const DeepestMemo& memo, const int16_t lengths[], int slot, int remaining) {
  int64_t steps = lengths[slot];
  for (int i = 0; i < lengths[slot] && steps <= kMemoSteps; ++i) {
    const RuleOperation& operation = parallelRules.operations[slot][i];
    if (operation.kind != kRule || remaining <= 0 || operation.target == kSlotH) continue;
    int64_t inner = ExpansionSteps(memo, lengths, operation.target, remaining - 1);
    steps += inner;
  }
  return std::min(steps, kMemoSteps + 1);
}

struct MemoFill {
  MemoEntry& entry;
  TrigTable& trig;
  const int16_t* lengths;
  int exponents[3];
  // The brackets opened inside the expansion: headings and ulps saved.
  struct Saved {
    TurtleState turtle;
    int64_t total[3];
  } saved[kTurtleStackSize];
  int depth;

  void Add(int axis, double amount) {
    entry.touched[axis] = true;
    int exponent = exponents[axis];
    if (exponent < 2 || exponent > 253) {
      entry.usable = false;
      return;
    }
    double ulps = amount / UlpOf(exponent);  // exact: a power of two
    if (!(std::fabs(ulps) < 1e9)) {
      entry.usable = false;
      return;
    }
    double whole = std::nearbyint(ulps);
    if (std::fabs(ulps - whole) > 0.5 - 1.0 / (1 << 20)) entry.usable = false;
    entry.total[axis] += static_cast<int64_t>(whole);
    entry.lowest[axis] = std::min(entry.lowest[axis], entry.total[axis]);
    entry.highest[axis] = std::max(entry.highest[axis], entry.total[axis]);
  }

  // The expansion's symbols as WalkOn takes them, the position as ulps.
  void Walk(int slot, int remaining, TurtleState& headings, float step) {
    const RuleOperation* operations = parallelRules.operations[slot];
    BracketStack none{};
    for (int i = 0; i < lengths[slot] && entry.usable; ++i) {
      const RuleOperation& operation = operations[i];
      if (operation.kind == kPush) {
        // Kept only while the walk's own stack would not fill up.
        if (depth >= kTurtleStackSize) {
          entry.usable = false;
          return;
        }
        saved[depth] = Saved{headings, {entry.total[0], entry.total[1], entry.total[2]}};
        entry.deepestBracket = std::max(entry.deepestBracket, ++depth);
        continue;
      }
      if (operation.kind == kPop) {
        // A ] of a bracket opened before the expansion: not kept.
        if (depth == 0) {
          entry.usable = false;
          return;
        }
        const Saved& back = saved[--depth];
        headings = back.turtle;
        for (int axis = 0; axis < 3; ++axis)
          entry.total[axis] = back.total[axis];
        continue;
      }
      if (operation.kind != kRule) {
        ApplySymbol(operation, headings, step, none);
        continue;
      }
      if (remaining > 0 && operation.target != kSlotH) {
        ++entry.expansions;
        entry.steps += static_cast<uint64_t>(lengths[operation.target]);
        Walk(operation.target, remaining - 1, headings, DivideStep(step, document.divisor1));
        continue;
      }
      if (operation.target != kSlotLowerD) ++entry.segments;
      bool flatXZ = IsFlat(headings.headingXZ);
      bool flatYZ = IsFlat(headings.headingYZ);
      bool flatXY = IsFlat(headings.headingXY);
      if (flatXZ && flatYZ) {
        const HeadingTrig& t = TrigIn(trig, headings.headingXY);
        Add(0, t.sine * step);
        Add(1, t.cosine * step);
      } else if (flatXZ && flatXY) {
        const HeadingTrig& t = TrigIn(trig, headings.headingYZ);
        Add(1, t.cosine * step);
        Add(2, t.sine * step);
      } else if (flatYZ && flatXY) {
        const HeadingTrig& t = TrigIn(trig, headings.headingXZ);
        Add(0, t.cosine * step);
        Add(2, t.sine * step);
      }
    }
  }
};

[[gnu::noinline]] void FillMemo(MemoEntry& entry, const MemoKey& key, TrigTable& trig,
                                const int16_t lengths[], TurtleState turtle, float step) {
  entry = MemoEntry{};
  entry.key = key;
  entry.filled = true;
  entry.usable = true;
  MemoFill fill{
      entry,   trig,
      lengths, {BiasedExponent(turtle.x), BiasedExponent(turtle.y), BiasedExponent(turtle.z)},
      {},      0};
  fill.Walk(key.slot, key.remaining, turtle, step);
  // Brackets left open change the walk's stack: not kept.
  if (fill.depth != 0) entry.usable = false;
  entry.headingXZ = turtle.headingXZ;
  entry.headingYZ = turtle.headingYZ;
  entry.headingXY = turtle.headingXY;
}

// Whether all the coordinate's running sums keep it inside its binade,
// with a whole ulp to spare at either end.
[[gnu::always_inline]] inline bool StaysInBinade(float value, int64_t lowest, int64_t highest) {
  int64_t mantissa = (FloatBits(value) & 0x7FFFFF) | 0x800000;
  bool negative = value < 0.0f;
  int64_t least = negative ? mantissa - highest : mantissa + lowest;
  int64_t most = negative ? mantissa - lowest : mantissa + highest;
  return least > kMantissaLow && most < kMantissaHigh;
}

// Exact: the result is a float of the same binade.
[[gnu::always_inline]] inline float MovedBy(float value, int64_t ulps) {
  return static_cast<float>(value + static_cast<double>(ulps) * UlpOf(BiasedExponent(value)));
}

// Every picture's lines into the screen in the pen colour, within the
// port's inside, where they all lie; whether any pixel was drawn.
bool MergeIntoScreen(const uint8_t* const pictures[], size_t count, const SegmentPathSetup& setup) {
  uint8_t drawn[kScreenWidth];
  uint8_t any = 0;
  for (int y = setup.insideTop; y <= setup.insideBottom; ++y) {
    std::fill(drawn, drawn + kScreenWidth, 0);
    const size_t rowStart = static_cast<size_t>(y) * kScreenWidth;
    for (size_t i = 0; i < count; ++i) {
      const uint8_t* row = pictures[i] + rowStart;
      for (int x = 0; x < kScreenWidth; ++x)
        drawn[x] |= row[x];
    }
    uint8_t* row = screen.pixels[y];
    for (int x = setup.insideLeft; x <= setup.insideRight; ++x) {
      any |= drawn[x];
      if (drawn[x] != 0) row[x] = setup.color;
    }
  }
  return any != 0;
}

bool MergePictures(const std::vector<Picture>& pictures, const SegmentPathSetup& setup) {
  std::vector<const uint8_t*> all;
  for (const Picture& picture : pictures)
    all.push_back(picture.pixels.data());
  return MergeIntoScreen(all.data(), all.size(), setup);
}

// What the lines of spans[from..] left besides pixels, as one thread leaves it.
void ApplySpanEffects(const std::vector<std::unique_ptr<Span>>& spans, size_t from) {
  uint64_t hides = 0;
  uint64_t changes = 0;
  const Span* lastProjected = nullptr;
  const Span* lastPen = nullptr;
  for (size_t i = from; i < spans.size(); ++i) {
    const Span* span = spans[i].get();
    hides += span->hides;
    changes += span->changes;
    if (span->projected) lastProjected = span;
    if (span->penMoved) lastPen = span;
  }
  if (lastProjected == nullptr) return;
  SetCurrentPort(drawing.drawingWindow);
  projection.factor = lastProjected->factor;
  projection.last = lastProjected->last;
  if (lastPen == nullptr) return;
  while (hides > 0) {
    uint32_t part = static_cast<uint32_t>(std::min<uint64_t>(hides, UINT32_MAX));
    HideMouseCursorTimes(part);
    hides -= part;
  }
  screen.changeCount += static_cast<uint32_t>(changes);
  MovePen(lastPen->penX, lastPen->penY);
  SetClipBox(0, 0, kScreenWidth - 1, kScreenHeight - 1);
}

// The calling thread's walk: motion only, counting, polling, and keeping
// the state at the start of each stretch. At its polls it shows what the
// workers drew so far; a poll that asks the user something settles first.
struct AheadWalker {
  TrigTable& trig;
  Level& level;
  std::vector<std::unique_ptr<Span>>& spans;
  std::vector<Picture>& pictures;  // [0] the calling thread's own
  DeepestMemo& memo;
  const int16_t* lengths;
  TrigTable& drawTrig;  // the calling thread's, for the stretches it draws
  const WalkFrame& frame;
  uint64_t spanSteps;
  uint64_t expansions;
  uint64_t nextSpanAt;          // the step count from which the next stretch may start
  bool spanOpen;                // the last stretch opened is not closed yet
  bool reopen;                  // settled: the expansion now starting opens a stretch
  size_t appliedSpans;          // stretches whose effects are applied
  uint32_t provisionalChanges;  // screen changes counted so that presents show the growth
  bool scriptClock;             // the display's clock is a script's, moved on by every service
  size_t handedOnSpans;         // stretches whose segments and lines are handed on

  void Segment(float, float, float, const TurtleState&) {}
  void Steps(int count) { interpreter.stepCount += static_cast<uint64_t>(count); }
  bool MustPush() { return reopen; }

  [[gnu::always_inline]] bool SkipExpansion(int slot, int remaining, float step,
                                            TurtleState& turtle, uint64_t& segments,
                                            const BracketStack& stack) {
    if (remaining >= kMemoDepths || !memo.kept[slot][remaining] || reopen) return false;
    MemoKey key{static_cast<int16_t>(slot),
                static_cast<int16_t>(remaining),
                FloatBits(turtle.headingXZ),
                FloatBits(turtle.headingYZ),
                FloatBits(turtle.headingXY),
                FloatBits(step),
                static_cast<uint32_t>(BiasedExponent(turtle.x) | BiasedExponent(turtle.y) << 8 |
                                      BiasedExponent(turtle.z) << 16)};
    uint32_t hash = key.headingXZ * 0x9E3779B1u ^ key.headingYZ * 0x85EBCA77u ^
                    key.headingXY * 0xC2B2AE3Du ^ key.step * 0x27D4EB2Fu ^
                    key.exponents * 0x165667B1u ^ static_cast<uint32_t>(slot * 31 + remaining);
    MemoEntry& entry = memo.entries[(hash ^ (hash >> 15)) % kMemoEntries];
    if (!entry.filled || !(entry.key == key)) [[unlikely]] {
      // Kept expansions that seldom come again cost more than they save.
      uint32_t& fills = memo.fills[slot][remaining];
      if (++fills > 256 && fills > memo.hits[slot][remaining] / 4) {
        memo.kept[slot][remaining] = false;
        return false;
      }
      FillMemo(entry, key, trig, lengths, turtle, step);
    } else {
      ++memo.hits[slot][remaining];
    }
    if (!entry.usable) return false;
    if (stack.ignoredPushes > 0 || stack.depth + entry.deepestBracket > kTurtleStackSize)
      return false;
    if (entry.touched[0] && !StaysInBinade(turtle.x, entry.lowest[0], entry.highest[0]))
      return false;
    if (entry.touched[1] && !StaysInBinade(turtle.y, entry.lowest[1], entry.highest[1]))
      return false;
    if (entry.touched[2] && !StaysInBinade(turtle.z, entry.lowest[2], entry.highest[2]))
      return false;
    if (!SkipPolls(entry.expansions)) return false;
    if (entry.touched[0]) turtle.x = MovedBy(turtle.x, entry.total[0]);
    if (entry.touched[1]) turtle.y = MovedBy(turtle.y, entry.total[1]);
    if (entry.touched[2]) turtle.z = MovedBy(turtle.z, entry.total[2]);
    turtle.headingXZ = entry.headingXZ;
    turtle.headingYZ = entry.headingYZ;
    turtle.headingXY = entry.headingXY;
    segments += entry.segments;
    ++parallelDrawing.remembered;
    interpreter.stepCount += entry.steps;
    expansions += entry.expansions;
    return true;
  }

  // The polls of `count` expansions taken from the memo, counted as one
  // thread counts them. With input waiting every poll has work: none is
  // skipped, and the stop question comes where one thread asks it. On a
  // script's clock, which every service moves on, none of them may run the
  // hook, so that it runs at the same expansions and sees the same input;
  // on the real clock a service due inside them comes at the next poll.
  [[gnu::always_inline]] bool SkipPolls(uint64_t count) {
    if (drawing.hooks.pollInterrupt == nullptr) return true;
    if (!drawing.hooks.pollOnlyWithWork) return false;
    if (display.input.buttonDown || display.input.pressLatched) return false;
    const uint64_t polls = display.pollsSinceClockRead + count;
    if (polls < kPollsPerClockRead) {
      display.pollsSinceClockRead = static_cast<uint32_t>(polls);
      return true;
    }
    if (scriptClock) return false;
    display.pollsSinceClockRead = kPollsPerClockRead - 1;
    return true;
  }

  template <typename Seen>
  bool AtExpansion(Seen seen, uint64_t& segments) {
    ++expansions;
    if (drawing.hooks.pollInterrupt != nullptr &&
        (!drawing.hooks.pollOnlyWithWork || PollHasWork())) {
      interpreter.segmentCount += segments;
      segments = 0;
      interpreter.turtle = seen();
      if (display.pollsSinceClockRead + 1 >= kPollsPerClockRead) ShowDrawnWhenDue();
      drawing.hooks.pollInterrupt();
    }
    return !drawing.stopRequested;
  }

  // Before the display is serviced: what the workers published goes on the
  // screen when the service will present it (a script's clock: at every
  // service, as it presents), and they are asked for more. Merges that no
  // present shows would only hold the workers' lock.
  void ShowDrawnWhenDue() {
    if (!scriptClock && !PresentDueAt(MonotonicMicros())) return;
    bool any = false;
    {
      std::lock_guard<std::mutex> hold(level.shownLock);
      const uint8_t* const shown[] = {level.shown.data(), pictures[0].pixels.data()};
      any = MergeIntoScreen(shown, 2, level.setup);
    }
    for (size_t i = 1; i < pictures.size(); ++i)
      pictures[i].publishWanted.store(true, std::memory_order_relaxed);
    if (!any) return;
    // Taken back once the lines' own changes are counted.
    ++screen.changeCount;
    ++provisionalChanges;
    // As the first line drawn on one thread hides it.
    if (events.pointerHides == 0) SetPointerWanted(false);
  }

  // Within a poll: everything walked so far drawn and on the screen, every
  // effect applied, the walk's state in the interpreter, as one thread
  // leaves them at this poll.
  void Settle() {
    if (!spanOpen) return;
    Close(expansions);
    for (;;) {
      Span* span = nullptr;
      {
        std::lock_guard<std::mutex> hold(level.queue.lock);
        if (level.queue.waiting.empty()) break;
        span = level.queue.waiting.front();
        level.queue.waiting.pop_front();
      }
      DrawTaken(level, *span, drawTrig, pictures[0]);
    }
    {
      std::unique_lock<std::mutex> hold(level.queue.lock);
      level.queue.allDrawn.wait(hold, [&] { return level.queue.drawn == level.queue.closed; });
    }
    MergePictures(pictures, level.setup);
    for (Picture& picture : pictures) {
      std::fill(picture.pixels.begin(), picture.pixels.end(), 0);
      picture.publishWanted.store(false, std::memory_order_relaxed);
    }
    std::fill(level.shown.begin(), level.shown.end(), 0);
    HandOnDrawnSpans();
    ApplyDrawnEffects();
    std::copy(frame.stack.entries, frame.stack.entries + kTurtleStackSize, interpreter.turtleStack);
    interpreter.stackDepth = frame.stack.depth;
    interpreter.ignoredPushes = frame.stack.ignoredPushes;
    reopen = true;
  }

  // The effects of the stretches drawn since the last time, every one of
  // them drawn.
  void ApplyDrawnEffects() {
    screen.changeCount -= provisionalChanges;
    provisionalChanges = 0;
    ApplySpanEffects(spans, appliedSpans);
    appliedSpans = spans.size();
  }

  void Pushed(WalkFrame& walked) {
    if (reopen) {
      // After the hook, as the one-thread walk loads its record again.
      reopen = false;
      level.setup = ReadSegmentPathSetup();
      nextSpanAt = interpreter.stepCount + spanSteps;
      Open(walked, expansions, true);
      return;
    }
    if (interpreter.stepCount < nextSpanAt) return;
    nextSpanAt = interpreter.stepCount + spanSteps;
    Close(expansions);
    Open(walked, expansions, false);
  }

  // `first`: the projection's remembered point is the setup's.
  void Open(const WalkFrame& walked, uint64_t startExpansion, bool first) {
    auto span = std::make_unique<Span>();
    span->start.activations.assign(walked.activations.begin(),
                                   walked.activations.begin() + walked.current + 1);
    span->start.current = walked.current;
    span->start.turtle = walked.turtle;
    span->start.stack = walked.stack;
    span->startExpansion = startExpansion;
    span->first = first;
    spans.push_back(std::move(span));
    spanOpen = true;
  }

  // The last stretch opened ends before expansion `endExpansion` begins.
  void Close(uint64_t endExpansion) {
    Span* span = spans.back().get();
    span->endExpansion = endExpansion;
    spanOpen = false;
    std::unique_lock<std::mutex> hold(level.queue.lock);
    // The workers are behind: the walk draws the oldest stretch itself
    // rather than wait, so that few threads keep busy too.
    while (level.queue.waiting.size() >= level.waitingLimit) {
      Span* oldest = level.queue.waiting.front();
      level.queue.waiting.pop_front();
      hold.unlock();
      DrawTaken(level, *oldest, drawTrig, pictures[0]);
      hold.lock();
    }
    level.queue.waiting.push_back(span);
    ++level.queue.closed;
    hold.unlock();
    level.queue.spanWaiting.notify_one();
    HandOnDrawnSpans();
  }

  // Hands the export the segments, and the listener the lines, of the
  // stretches drawn, in walk order, up to the first one not drawn yet; they
  // hear them on this thread, each in the order of the one-thread walk.
  void HandOnDrawnSpans() {
    if (!Listened(level.setup)) return;
    const SegmentFunction take = drawing.hooks.exportSegment;
    const auto listener = level.setup.projectedLine;
    while (handedOnSpans < spans.size()) {
      Span& span = *spans[handedOnSpans];
      {
        std::lock_guard<std::mutex> hold(level.queue.lock);
        if (!span.drawn) return;
      }
      for (const ExportedSegment& segment : span.heard.segments)
        take(segment.from[0], segment.from[1], segment.from[2], segment.to[0], segment.to[1],
             segment.to[2]);
      for (const ProjectedLine& line : span.heard.lines)
        listener(line.h1, line.v1, line.h2, line.v2);
      ++handedOnSpans;
      std::lock_guard<std::mutex> hold(level.queue.lock);
      level.spareHeard.push_back(std::move(span.heard));
    }
  }

  // After the walk, while someone listens: hands on each stretch as soon as
  // it is drawn, and meanwhile draws those still waiting.
  void HandOnRemainingSpans() {
    if (!Listened(level.setup)) return;
    for (;;) {
      HandOnDrawnSpans();
      if (handedOnSpans == spans.size()) return;
      Span* waiting = nullptr;
      {
        std::unique_lock<std::mutex> hold(level.queue.lock);
        if (!level.queue.waiting.empty()) {
          waiting = level.queue.waiting.front();
          level.queue.waiting.pop_front();
        } else {
          const Span& next = *spans[handedOnSpans];
          level.queue.spanDrawn.wait(hold, [&] { return next.drawn; });
        }
      }
      if (waiting != nullptr) DrawTaken(level, *waiting, drawTrig, pictures[0]);
    }
  }
};

// The walk of the level now drawn on several threads; none between levels.
AheadWalker* runningWalk = nullptr;

}  // namespace

void SettleParallelDrawing() {
  if (runningWalk != nullptr) runningWalk->Settle();
}

// ---- the level -------------------------------------------------------------

void InterpretRuleInParallel(const DecodedRules& rules, float startX, float startY, float startZ,
                             float headingXZ, float headingXY, float headingYZ, float length,
                             int16_t level) {
  if (level < 1) return;
  parallelRules = rules;
  int16_t lengths[kRuleSlotCount];
  std::copy(std::begin(parallelRules.lengths), std::end(parallelRules.lengths), lengths);
  interpreter.activations.resize(static_cast<size_t>(level) + 1);

  const int threads = std::max(parallelDrawing.threads, 1);
  const SegmentPathSetup setup = ReadSegmentPathSetup();
  const size_t waitingLimit = static_cast<size_t>(threads) *
                              (Listened(setup) ? kWaitingPerThreadExporting : kWaitingPerThread);
  Level shared{lengths, setup, level, {}, waitingLimit, {}, {}, {}};
  shared.queue.closed = 0;
  shared.queue.drawn = 0;
  shared.queue.walkDone = false;
  const size_t pictureSize = static_cast<size_t>(kScreenWidth) * kScreenHeight;
  shared.shown.assign(pictureSize, 0);
  std::vector<Picture> pictures(static_cast<size_t>(threads));
  for (Picture& picture : pictures) {
    picture.pixels.assign(pictureSize, 0);
    picture.publishWanted.store(false, std::memory_order_relaxed);
  }
  std::vector<std::unique_ptr<Span>> spans;
  std::vector<std::thread> workers;
  for (int i = 1; i < threads; ++i)
    workers.emplace_back(DrawWaitingSpans, std::ref(shared), std::ref(pictures[i]));

  parallelDrawing.remembered = 0;
  auto memo = std::make_unique<DeepestMemo>();
  for (int slot = 0; slot < kRuleSlotCount; ++slot) {
    for (int remaining = 0; remaining < kMemoDepths; ++remaining) {
      int64_t steps = ExpansionSteps(*memo, lengths, slot, remaining);
      memo->kept[slot][remaining] = steps <= kMemoSteps;
    }
  }
  TrigTable drawTrig;
  EmptyTrig(drawTrig);
  WalkFrame frame{};
  AheadWalker ahead{interpreter.headingTrig,
                    shared,
                    spans,
                    pictures,
                    *memo,
                    lengths,
                    drawTrig,
                    frame,
                    parallelDrawing.spanSteps != 0 ? parallelDrawing.spanSteps : kDefaultSpanSteps,
                    0,
                    0,
                    false,
                    false,
                    0,
                    0,
                    display.open && display.backend->clockMillis != nullptr,
                    0};
  runningWalk = &ahead;
  frame.turtle = interpreter.turtle;
  bool walked = ahead.AtExpansion([&] { return frame.turtle; }, frame.segments);
  if (walked) {
    // After the first poll's hook, as the one-thread walk loads its record.
    shared.setup = ReadSegmentPathSetup();
    frame.turtle.headingXZ = headingXZ;
    frame.turtle.headingXY = headingXY;
    frame.turtle.headingYZ = headingYZ;
    frame.turtle.x = startX;
    frame.turtle.y = startY;
    frame.turtle.z = startZ;
    std::copy(interpreter.turtleStack, interpreter.turtleStack + kTurtleStackSize,
              frame.stack.entries);
    frame.stack.depth = interpreter.stackDepth;
    frame.stack.ignoredPushes = interpreter.ignoredPushes;
    frame.activations = std::move(interpreter.activations);
    frame.current = 0;
    interpreter.stepCount += static_cast<uint64_t>(lengths[kSlotInitial]);
    frame.activations[0] = Activation{kSlotInitial, 0, static_cast<int16_t>(level - 1),
                                      DivideStep(length, document.divisor1)};
    ahead.nextSpanAt = interpreter.stepCount + ahead.spanSteps;
    ahead.Open(frame, ahead.expansions, true);
    WalkOn(frame, lengths, ahead);
    // Stopped, it ends before the expansion that met the stop; else never.
    if (ahead.spanOpen) ahead.Close(drawing.stopRequested ? ahead.expansions : UINT64_MAX);
  }
  runningWalk = nullptr;
  {
    std::lock_guard<std::mutex> hold(shared.queue.lock);
    shared.queue.walkDone = true;
  }
  shared.queue.spanWaiting.notify_all();
  ahead.HandOnRemainingSpans();
  DrawWaitingSpans(shared, pictures[0]);
  for (std::thread& worker : workers)
    worker.join();
  if (!walked) return;

  MergePictures(pictures, shared.setup);
  ahead.ApplyDrawnEffects();
  interpreter.segmentCount += frame.segments;
  interpreter.turtle = frame.turtle;
  std::copy(frame.stack.entries, frame.stack.entries + kTurtleStackSize, interpreter.turtleStack);
  interpreter.stackDepth = frame.stack.depth;
  interpreter.ignoredPushes = frame.stack.ignoredPushes;
  interpreter.activations = std::move(frame.activations);
}
