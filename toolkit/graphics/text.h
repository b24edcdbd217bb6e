// Fonts and text: the two bitmap fonts, the metrics every layout rests on,
// word-wrapped text in a box, and the one-line editor of editable fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/graphics/port.h"

inline constexpr int kTextBufferSize = 1504;  // working copy of at most 1500 characters
inline constexpr int kMaxBoxText = 1500;

struct TextState {
  int16_t lineHeight;          // 12 with the text font, 10 with the edit font
  int16_t charWidth;           // 6 with the text font, 8 with the edit font
  char work[kTextBufferSize];  // shared working copy of DrawTextBox and EditTextInBox
  char line[kTextBufferSize];  // shared line buffer
};

extern TextState text;

inline constexpr char kTextFontFile[] = "TMSRB.FON";
inline constexpr char kEditFontFile[] = "COURB.FON";
inline constexpr char kTextFontDescriptor[] = "t'tms rmn'h12w6b";
inline constexpr char kEditFontDescriptor[] = "t'courier'h10w8b";

// Metrics 12 and 6, empty buffers.
void ResetText();

// Registers "TMSRB.FON" and "COURB.FON" from the current folder and selects
// the text font; a failure prints its line and ends the process with status 1.
void RegisterFonts();
// The same with the font files in folder ("" is the current folder).
void RegisterFontsFrom(const char* folder);
// Selects the text font ("t'tms rmn'h12w6b"): lineHeight 12, charWidth 6.
void SelectTextFont();
// Selects the edit font ("t'courier'h10w8b"): lineHeight 10, charWidth 8.
void SelectEditFont();

// One line of a wrapped text: where it starts in the text, how many
// characters it has and how far its top lies below the box's top.
struct WrappedLine {
  int start;
  int length;
  int top;
};

// The lines DrawTextBox draws for text in box with the current metrics, in
// order; lines without characters are left out, as they draw nothing.
std::vector<WrappedLine> WrapTextInBox(const char* textToWrap, const Rectangle& box);

// Draws text word-wrapped into box (whose top and left are shifted by
// origin's), clipped to it, in colour. Text over 1500 characters is cut to
// 1499 in the caller's buffer.
void DrawTextBox(char* textToDraw, const Rectangle& box, const Rectangle& origin, int color);
// Copies textToFit into out (size bytes) so that it stands on one line of
// width pixels in the current font: whole when it fits, else its start and
// its end with "..." between them.
void FitTextWithEllipsis(const char* textToFit, int width, char* out, size_t size);
// Draws text into box (shifted by origin's top and left) in colour, as far
// as whole glyphs and whole lines go: each line as full as the measured
// glyphs allow, broken after a blank where it has one and at line ends.
// When text is left over, the last line makes room for the more-sign and
// shows it there.
void DrawFittedText(const char* textToDraw, const Rectangle& box, const Rectangle& origin,
                    int color);
// The sign of hidden text: a small yellow triangle in the kMoreSignWidth
// pixels from cellLeft, on the line whose top is lineTop, pointing to the
// side where the text goes on.
void DrawMoreSign(int cellLeft, int lineTop, bool pointsLeft);
inline constexpr int kMoreSignWidth = 6;
// Fills the local box with colour 15 and draws text in colour 0.
void DrawTextOnWhite(char* textToDraw, const Rectangle& box);
// How an edit ended: by a key (Enter, also when no input can come any
// more; Escape and Tab where the caller lets them end it), or by a press
// outside the field, which the caller then handles as any press.
struct EditEnding {
  bool byPress;
  int16_t pressH;  // where that press happened, on the screen
  int16_t pressV;
  int key;             // kKeyReturn, kKeyEscape or kKeyTab; 0 after a press
  bool inputEnded;     // nothing more will come: the display is gone or asked to close
  bool textChanged;    // the text differs from what the field opened with
  int scanCode = 0;    // with dialog keys: the up, down or page key that ended it
  int wheelTurns = 0;  // with dialog keys: the wheel turns that ended it
};

// Edits text in place (buffer of bufferSize bytes) until Enter or a press
// outside the field (box and the two pixels left of and above it), or until
// the display closes; with dialogKeys, Escape and Tab end it too, and so
// do the up, down and page keys and the wheel, for the dialog's list. Trailing
// spaces go first, and in a decimal number the zeros after the point. The
// text may grow to bufferSize - 1 characters whatever the box's width: the
// field scrolls to keep the cursor in view and shows a sign at an edge
// beyond which text is hidden. A press in the field moves the cursor there.
// Nothing is drawn outside the field.
EditEnding EditTextInBox(char* textToEdit, int bufferSize, const Rectangle& box,
                         const Rectangle& origin, bool dialogKeys = false);
// One drawing step of the editor: optionally blacken the field, then draw
// text from the box's corner in the selected colour, one character in each
// cell of charWidth, cut at the box.
void DrawEditLine(bool blacken, const char* textToDraw, const Rectangle& box,
                  const Rectangle& origin);
