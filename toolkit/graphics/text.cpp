// Sections: state, fonts, wrapped text, editor.
#include "toolkit/graphics/text.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"

namespace {

constexpr int16_t kTextLineHeight = 12;
constexpr int16_t kTextCharWidth = 6;
constexpr int16_t kEditLineHeight = 10;
constexpr int16_t kEditCharWidth = 8;
constexpr int kLineGap = 2;  // between one line's lineHeight and the next line's top

constexpr int kFontPathSize = 4096;
// A waiting editor sleeps in the backend this long at most between looks.
constexpr int kKeyWaitMilliseconds = 1000;

constexpr char kCursorMark = '_';

}  // namespace

// Metrics hold before any font is selected.
TextState text = {kTextLineHeight, kTextCharWidth, {}, {}};

// ---- state -----------------------------------------------------------------

void ResetText() {
  text = TextState{};
  text.lineHeight = kTextLineHeight;
  text.charWidth = kTextCharWidth;
}

// ---- fonts -----------------------------------------------------------------

namespace {

void RegisterOrEnd(const char* folder, const char* file) {
  char path[kFontPathSize];
  int written = folder[0] == '\0' ? std::snprintf(path, sizeof path, "%s", file)
                                  : std::snprintf(path, sizeof path, "%s/%s", folder, file);
  if (written < 0 || written >= kFontPathSize || RegisterFontFile(path) < 0) {
    EndWithMessage("Error: can't register fonts\n", 1);
  }
}

void SelectOrEnd(const char* descriptor, int16_t lineHeight, int16_t charWidth) {
  if (SelectFont(descriptor) < 0) EndWithMessage("Error: can't load fonts\n", 1);
  text.lineHeight = lineHeight;
  text.charWidth = charWidth;
}

}  // namespace

void RegisterFonts() {
  RegisterFontsFrom("");
}

void RegisterFontsFrom(const char* folder) {
  if (folder == nullptr) folder = "";
  RegisterOrEnd(folder, kTextFontFile);
  RegisterOrEnd(folder, kEditFontFile);
  SelectTextFont();
}

void SelectTextFont() {
  SelectOrEnd(kTextFontDescriptor, kTextLineHeight, kTextCharWidth);
}

void SelectEditFont() {
  SelectOrEnd(kEditFontDescriptor, kEditLineHeight, kEditCharWidth);
}

// ---- wrapped text ----------------------------------------------------------

namespace {

// Length of the next line of rest (restLength characters, more than
// capacity or holding a line break): up to and with a line feed, else a
// carriage return, below capacity; else up to the last space at or below
// capacity, the space going to the next line; else capacity characters.
int NextLineLength(const char* rest, int restLength, int capacity) {
  for (char lineBreak : {'\n', '\r'}) {
    const void* found = std::memchr(rest, lineBreak, static_cast<size_t>(restLength));
    if (found == nullptr) continue;
    int k = static_cast<int>(static_cast<const char*>(found) - rest);
    if (k < capacity) return k + 1;
  }
  int highest = capacity < restLength - 1 ? capacity : restLength - 1;
  for (int k = highest; k >= 1; --k) {
    if (rest[k] == ' ') return k;
  }
  return capacity;
}

bool HasLineBreak(const char* rest, int restLength) {
  size_t size = static_cast<size_t>(restLength);
  return std::memchr(rest, '\n', size) != nullptr || std::memchr(rest, '\r', size) != nullptr;
}

}  // namespace

std::vector<WrappedLine> WrapTextInBox(const char* textToWrap, const Rectangle& box) {
  std::vector<WrappedLine> lines;
  if (textToWrap == nullptr) return lines;
  int length = static_cast<int>(std::strlen(textToWrap));
  int charWidth = text.charWidth > 0 ? text.charWidth : 1;
  int capacity = (box.right - box.left) / charWidth;
  if (capacity < 0) capacity = 0;
  int height = box.bottom - box.top;
  int spacing = text.lineHeight + kLineGap > 0 ? text.lineHeight + kLineGap : 1;
  int start = 0;
  int y = 0;
  for (;;) {
    const char* rest = textToWrap + start;
    int restLength = length - start;
    if (restLength <= capacity && !HasLineBreak(rest, restLength)) break;
    if (y >= height) break;
    int n = NextLineLength(rest, restLength, capacity);
    if (n > 0) lines.push_back(WrappedLine{start, n, y});
    start += n;
    y += spacing;
  }
  if (y < height && start < length) lines.push_back(WrappedLine{start, length - start, y});
  return lines;
}

void DrawTextBox(char* textToDraw, const Rectangle& box, const Rectangle& origin, int color) {
  int x = box.left + origin.left;
  int y = box.top + origin.top;
  SetClipBox(x, y, box.right + origin.left, box.bottom + origin.top);
  SelectColor(color);
  if (textToDraw != nullptr && std::strlen(textToDraw) > static_cast<size_t>(kMaxBoxText)) {
    textToDraw[kMaxBoxText - 1] = '\0';
  }
  CopyText(text.work, textToDraw);
  std::vector<WrappedLine> lines = WrapTextInBox(text.work, box);
  HideMouseCursor();
  for (const WrappedLine& line : lines) {
    size_t length = static_cast<size_t>(line.length);
    if (length > sizeof text.line - 1) length = sizeof text.line - 1;
    std::memcpy(text.line, text.work + line.start, length);
    text.line[length] = '\0';
    MovePen(x, y + line.top);
    DrawTextAtPen(text.line);
  }
  ShowMouseCursor();
  SetClipBox(0, 0, 639, 479);
}

void DrawTextOnWhite(char* textToDraw, const Rectangle& box) {
  const Rectangle& origin = port.portBounds;
  SelectColor(15);
  DrawRectangle(kShapeFilled, box.left + origin.left, box.top + origin.top, box.right + origin.left,
                box.bottom + origin.top);
  DrawTextBox(textToDraw, box, origin, 0);
}

// ---- editor ----------------------------------------------------------------

namespace {

// True when the text is a decimal number with a point: spaces, a sign,
// digits around one point. Only there are trailing zeros insignificant.
bool IsDecimalWithPoint(const char* s, int length) {
  int i = 0;
  while (i < length && s[i] == ' ')
    ++i;
  if (i < length && (s[i] == '-' || s[i] == '+')) ++i;
  int digits = 0;
  int points = 0;
  for (; i < length; ++i) {
    if (std::isdigit(static_cast<unsigned char>(s[i]))) {
      ++digits;
    } else if (s[i] == '.') {
      ++points;
    } else {
      return false;
    }
  }
  return digits > 0 && points == 1;
}

void DropTrailingSpaces(const char* s, int& length) {
  while (length > 0 && s[length - 1] == ' ')
    --length;
}

// A value opens as it reads: "3.500" as "3.5", "2.0" as "2"; other text
// keeps its zeros ("10", "00") and loses only its trailing spaces.
void DropInsignificantEnd(char* s, int& length) {
  DropTrailingSpaces(s, length);
  if (IsDecimalWithPoint(s, length)) {
    while (length > 0 && s[length - 1] == '0')
      --length;
    if (length > 0 && s[length - 1] == '.') --length;
    DropTrailingSpaces(s, length);
  }
  s[length] = '\0';
}

// The next key code; Enter when a wait brings no key and the display is
// gone or asked to close, since then no key will ever come. The close
// request stays for the event loop to see.
int NextEditorKey() {
  for (;;) {
    if (KeyWaiting()) {
      int code = ReadKeyCode();
      if (code >= 0) return code;
    }
    WaitForDisplayInput(kKeyWaitMilliseconds);
    if (KeyWaiting()) continue;
    if (!display.open || display.input.closeRequested) return kKeyReturn;
  }
}

// The field being edited: white text on black, the cell at the cursor
// overdrawn with the cursor mark.
void ShowEditField(const char* field, int cursor, const Rectangle& box, const Rectangle& origin) {
  DrawEditLine(true, field, box, origin);
  size_t length = CopyText(text.line, field);
  size_t at = static_cast<size_t>(cursor);
  if (at < length) {
    text.line[at] = kCursorMark;
  } else if (at == length && at + 1 < sizeof text.line) {
    text.line[at] = kCursorMark;
    text.line[at + 1] = '\0';
  }
  DrawEditLine(false, text.line, box, origin);
}

}  // namespace

void EditTextInBox(char* textToEdit, int bufferSize, const Rectangle& box,
                   const Rectangle& origin) {
  if (textToEdit == nullptr || bufferSize < 1) return;
  SelectEditFont();
  int length = static_cast<int>(strnlen(textToEdit, static_cast<size_t>(bufferSize)));
  if (length == bufferSize) length = bufferSize - 1;
  DropInsignificantEnd(textToEdit, length);
  int capacity = (box.right - box.left) / text.charWidth;

  // The first view: the whole text with the mark after it.
  size_t shown = CopyText(text.line, textToEdit);
  if (shown + 1 < sizeof text.line) {
    text.line[shown] = kCursorMark;
    text.line[shown + 1] = '\0';
  }
  DrawEditLine(true, text.line, box, origin);

  int cursor = length;
  for (;;) {
    int key = NextEditorKey();
    if (key == kKeyReturn) break;
    bool changed = false;
    if (key == 0) {
      int scan = NextEditorKey();
      if (scan == kScanDelete && cursor < length) {
        std::memmove(textToEdit + cursor, textToEdit + cursor + 1,
                     static_cast<size_t>(length - cursor));
        --length;
        changed = true;
      } else if (scan == kScanLeft && cursor > 0) {
        --cursor;
        changed = true;
      } else if (scan == kScanRight && cursor < length) {
        ++cursor;
        changed = true;
      } else if (scan == kScanHome && cursor > 0) {
        cursor = 0;
        changed = true;
      } else if (scan == kScanEnd && cursor < length) {
        cursor = length;
        changed = true;
      }
    } else if (key == kKeyBackspace) {
      if (cursor > 0) {
        std::memmove(textToEdit + cursor - 1, textToEdit + cursor,
                     static_cast<size_t>(length - cursor + 1));
        --length;
        --cursor;
        changed = true;
      }
    } else if (key >= kKeySpace && key != 127) {
      // Control characters (Escape, Tab) have no glyph and are not typed.
      if (cursor < capacity && length < bufferSize - 1) {
        std::memmove(textToEdit + cursor + 1, textToEdit + cursor,
                     static_cast<size_t>(length - cursor + 1));
        textToEdit[cursor] = static_cast<char>(key);
        ++length;
        ++cursor;
        changed = true;
      }
    }
    if (changed) ShowEditField(textToEdit, cursor, box, origin);
  }

  int x = box.left + origin.left;
  int y = box.top + origin.top;
  SelectColor(15);
  DrawRectangle(kShapeFilled, x - 1, y - 1, box.right + origin.left - 1,
                box.bottom + origin.top - 1);
  SelectColor(0);
  SelectTextFont();
  DrawTextBox(textToEdit, box, origin, 0);
}

void DrawEditLine(bool blacken, const char* textToDraw, const Rectangle& box,
                  const Rectangle& origin) {
  int x = box.left + origin.left;
  int y = box.top + origin.top;
  if (blacken) {
    SelectColor(0);
    DrawRectangle(kShapeFilled, x - 2, y - 2, box.right + origin.left, box.bottom + origin.top);
    SelectColor(15);
  }
  MovePen(x, y);
  DrawTextAtPen(textToDraw);
}
