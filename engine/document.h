// The one L-system document: rules, turtle start values, divisors, view,
// the preference block that documents carry, run-time flags and file names.
// Every part of the program reads and writes it in place.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kRuleSlotCount = 11;
inline constexpr int kRuleSlotSize = 128;  // 127 characters and the terminator
inline constexpr int kMaxRuleLength = kRuleSlotSize - 1;

// Rule slots: 0 the initial string, 1..7 the generators of d D L R X Y T,
// 8..10 derived from slot 7 before each drawing.
enum RuleSlot : int {
  kSlotInitial = 0,
  kSlotLowerD = 1,
  kSlotUpperD = 2,
  kSlotL = 3,
  kSlotR = 4,
  kSlotX = 5,
  kSlotY = 6,
  kSlotT = 7,
  kSlotMirrorT = 8,          // rule of B
  kSlotReversedT = 9,        // rule of t
  kSlotReversedMirrorT = 10  // rule of b
};

inline constexpr int kPreferenceFlagCount = 10;
inline constexpr int kPreferenceTextSize = 80;  // 79 characters and the terminator
inline constexpr int kFileNameSize = 80;        // 79 characters and the terminator
inline constexpr int kWindowSizeIndexByte = 3;  // preference byte holding the window size

inline constexpr int16_t kMaxLevel = 10000;
// The zoom's limits, which its buttons and its dialog keep.
inline constexpr float kMinZoom = 50.0f;
inline constexpr float kMaxZoom = 7000.0f;
// A view angle's full turn in radians, where its buttons wrap it round.
inline constexpr double kFullTurn = 6.283185306;

struct LSystemDocument {
  char ruleTable[kRuleSlotCount][kRuleSlotSize];  // slots as above, each terminated
  int16_t ruleLengths[kRuleSlotCount];  // string length of each slot, measured per drawing

  int16_t level;   // 0..10000
  int16_t startX;  // turtle start position, drawing units
  int16_t startY;
  int16_t startZ;
  int16_t startHeadingXZ;  // start headings, degrees 0..360
  int16_t startHeadingYZ;
  int16_t startHeadingXY;
  float turnAngle;   // degrees of + - & ^ ( )
  float divisor1;    // divides the step at every expansion
  float divisor2;    // factor of { and }
  float divisor3;    // factor of < and >
  float stepLength;  // length of the initial string's own steps

  double viewAngleY;  // view rotation, radians
  double viewAngleX;
  double viewAngleZ;
  double viewAngleStep;  // step of the view dialog's buttons, not stored
  float zoom;            // perspective scale kMinZoom..kMaxZoom
  float zoomStep;        // step of the zoom dialog's buttons, not stored

  uint8_t preferenceFlags[kPreferenceFlagCount];  // byte 3 is the window size index
  char preferenceText[kPreferenceTextSize];

  uint8_t autoRedraw;       // redraw after every change
  uint8_t stepMode;         // pause after every symbol
  uint8_t hideAxes;         // no coordinate axes after a drawing
  uint8_t hideStartMarker;  // no cross at the start position after a drawing
  uint8_t exportActive;     // the deepest level goes to the object file

  char documentFileName[kFileNameSize];
  char objectFileName[kFileNameSize];
};

extern LSystemDocument document;
// The document as it was last loaded or saved: what "unsaved" is measured
// against (see DocumentUnsaved in files/document_file.h).
extern LSystemDocument savedDocument;
// Takes the document as it is now for the one last loaded or saved.
void TakeDocumentAsSaved();

// The state at program start: view angles 0, view step 0.2617992, zoom 300,
// zoom step 50, all flags 0, then the default document, taken as saved.
void ResetDocument();

// Puts the default document in place: the Koch snowflake, level 3, names
// "default.ls" and "default.qx". Leaves view, zoom, steps, the preference
// block, the run-time flags and savedDocument as they are.
void SetDefaultDocument();

// The preferences as the program starts, before its preferences file is
// read: the text "11:00pm"; the bytes are 0 from ResetDocument on.
void SetStartPreferences();

// The control window's limits: before every drawing and save the program
// reads the level and the turn angle back through them, and so must every
// tool that draws or saves as the program does.
int16_t HeldLevel(int level);        // 0..10000
float HeldTurnAngle(float degrees);  // 0.0..360.0; a value that is not >= 0 gives 0
// Holds document.level and document.turnAngle to those limits.
void HoldControlValues();
inline constexpr int kTurnAngleTextSize = 32;
// The turn angle as the control window shows it: "%3d" when whole, else the
// shortest text of at most six decimals that reads back the same; at most
// size - 1 characters.
void FormatTurnAngleText(float angle, char* text, size_t size);

// Drawing-window size of a window size index 0..3 (others give index 2's).
struct WindowSize {
  int16_t width;
  int16_t height;
};
WindowSize DrawingWindowSize(int windowSizeIndex);

// The window size index held in the preference block.
inline int WindowSizeIndex() {
  return document.preferenceFlags[kWindowSizeIndexByte];
}

// True when a and b hold the same document: the rules, the numbers, the
// view and the preference block a save writes, compared bit for bit. The
// window size, the derived rules, the run-time flags, the buttons' steps
// and the file names are not the document's content.
bool SameDocumentContent(const LSystemDocument& a, const LSystemDocument& b);

// Copies text into a rule slot (0..10), cut to 127 characters.
void SetRuleText(int slot, const char* text);
