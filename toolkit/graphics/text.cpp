// Sections: state, fonts, wrapped text, editor.
#include "toolkit/graphics/text.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/bounded_text.h"
#include "platform/clipboard.h"
#include "platform/fatal.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"

namespace {

constexpr int16_t kTextLineHeight = 12;
constexpr int16_t kTextCharWidth = 6;
constexpr int16_t kEditLineHeight = 10;
constexpr int16_t kEditCharWidth = 8;
constexpr int kLineGap = 2;     // between one line's lineHeight and the next line's top
constexpr int kSignColor = 14;  // the yellow of the more-sign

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
    // The space a line was broken at is not shown at the start of the next.
    if (n > 0 && rest[n - 1] != '\n' && rest[n - 1] != '\r' && textToWrap[start] == ' ') ++start;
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

namespace {

// Pixels the count characters from start take in the selected font.
int WidthOf(const char* start, int count) {
  char part[kTextBufferSize];
  if (count > kTextBufferSize - 1) count = kTextBufferSize - 1;
  std::memcpy(part, start, static_cast<size_t>(count));
  part[count] = '\0';
  return TextPixelWidth(part);
}

bool IsLineBreak(char c) {
  return c == '\n' || c == '\r';
}

}  // namespace

void DrawMoreSign(int cellLeft, int lineTop, bool pointsLeft) {
  int middle = lineTop + (text.lineHeight - 1) / 2;
  SelectColor(kSignColor);
  for (int k = 0; k <= 4; ++k) {
    int x = pointsLeft ? cellLeft + 1 + k : cellLeft + 5 - k;
    MovePen(x, middle - k);
    DrawLineTo(x, middle + k);
  }
}

void DrawFittedText(const char* textToDraw, const Rectangle& box, const Rectangle& origin,
                    int color) {
  if (textToDraw == nullptr) return;
  const int x = box.left + origin.left;
  const int y = box.top + origin.top;
  const int width = box.right - box.left + 1;
  const int height = box.bottom - box.top + 1;
  const int spacing = text.lineHeight + kLineGap;
  const int length = static_cast<int>(strnlen(textToDraw, kMaxBoxText));
  SetClipBox(x, y, box.right + origin.left, box.bottom + origin.top);
  HideMouseCursor();
  int start = 0;
  for (int top = 0; start < length && top + text.lineHeight <= height; top += spacing) {
    const char* line = textToDraw + start;
    const int rest = length - start;
    // The most characters that fit, up to a line end.
    int count = 0;
    while (count < rest && !IsLineBreak(line[count]) && WidthOf(line, count + 1) <= width)
      ++count;
    int next = start + count;
    if (count < rest && IsLineBreak(line[count])) {
      next = start + count + 1;
    } else if (count < rest) {
      // Broken inside the text: after its last blank, when it has one.
      for (int k = count; k > 0; --k) {
        if (line[k] != ' ') continue;
        count = k;
        next = start + k + 1;
        break;
      }
    }
    bool more = false;
    if (top + spacing + text.lineHeight > height) {
      for (int k = next; k < length && !more; ++k)
        more = textToDraw[k] != ' ' && !IsLineBreak(textToDraw[k]);
    }
    if (more) {
      // The last line shown: as full as the sign leaves room for.
      count = next - start;
      while (count > 0 && (IsLineBreak(line[count - 1]) || line[count - 1] == ' ' ||
                           WidthOf(line, count) + kMoreSignWidth > width))
        --count;
    }
    SelectColor(color);
    std::memcpy(text.line, line, static_cast<size_t>(count));
    text.line[count] = '\0';
    MovePen(x, y + top);
    DrawTextAtPen(text.line);
    if (more) DrawMoreSign(x + WidthOf(line, count), y + top, false);
    start = next;
  }
  ShowMouseCursor();
  SetClipBox(0, 0, 639, 479);
}

namespace {

// Fits on one line of width: no more characters than DrawTextBox puts on a
// line (or it would wrap), and no more pixels than the box has.
bool FitsOneLine(const char* candidate, size_t length, int width) {
  int charWidth = text.charWidth > 0 ? text.charWidth : 1;
  return length <= static_cast<size_t>(width / charWidth) && TextPixelWidth(candidate) <= width;
}

}  // namespace

void FitTextWithEllipsis(const char* textToFit, int width, char* out, size_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = '\0';
  if (textToFit == nullptr) return;
  size_t length = std::strlen(textToFit);
  if (length < size && FitsOneLine(textToFit, length, width)) {
    std::memcpy(out, textToFit, length + 1);
    return;
  }
  constexpr char kDots[] = "...";
  constexpr size_t kDotCount = sizeof kDots - 1;
  if (size <= kDotCount) return;
  size_t keep = length < size - 1 - kDotCount ? length : size - 1 - kDotCount;
  // Fewer and fewer characters of the text; the end (a file's extension)
  // keeps a third of them.
  for (;; --keep) {
    size_t tail = keep / 3;
    size_t head = keep - tail;
    std::memcpy(out, textToFit, head);
    std::memcpy(out + head, kDots, kDotCount);
    std::memcpy(out + head + kDotCount, textToFit + length - tail, tail);
    out[keep + kDotCount] = '\0';
    if (FitsOneLine(out, keep + kDotCount, width)) return;
    if (keep == 0) break;
  }
  out[0] = '\0';
}

void DrawTextOnWhite(char* textToDraw, const Rectangle& box) {
  const Rectangle& origin = port.portBounds;
  SelectColor(kWhiteColor);
  DrawRectangle(kShapeFilled, box.left + origin.left, box.top + origin.top, box.right + origin.left,
                box.bottom + origin.top);
  DrawTextBox(textToDraw, box, origin, kOutlineColor);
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

// Screen corners of the editor's box, and the field around it: the box
// reaches two pixels further out at the left and top.
struct EditArea {
  int x, y, xr, yb;
  bool FieldHolds(int h, int v) const { return h >= x - 2 && h <= xr && v >= y - 2 && v <= yb; }
};

EditArea AreaOf(const Rectangle& box, const Rectangle& origin) {
  return EditArea{box.left + origin.left, box.top + origin.top, box.right + origin.left,
                  box.bottom + origin.top};
}

// A box narrower than this shows text only, without signs.
constexpr int kCellsForSigns = 3;
// A glyph of the edit font is narrower than its cell; it stands this far in.
constexpr int kGlyphInset = 1;

// Which part of a text the field shows: from the character first on, in
// columns cells, after a sign in the first cell when text is hidden to the
// left and before one in the last cell when text is hidden to the right.
struct EditView {
  int first;
  int columns;
  bool moreLeft;
  bool moreRight;
};

EditView ViewFrom(int first, int length, int capacity) {
  EditView view{first, capacity, false, false};
  if (capacity < kCellsForSigns) return view;
  view.moreLeft = first > 0;
  if (view.moreLeft) --view.columns;
  view.moreRight = length - first > view.columns;
  if (view.moreRight) --view.columns;
  return view;
}

// The cursor stands in a cell of the view: on a character, or just after
// the last one.
bool Shows(const EditView& view, int cursor) {
  return cursor >= view.first && cursor < view.first + view.columns;
}

// The last position the view shows: a character's index, or length for the
// cell after the text.
int LastShown(const EditView& view, int length) {
  int last = view.first + view.columns - 1;
  return last < length ? last : length;
}

// The view that shows the cursor, moved as little as possible from first,
// then moved left while that hides nothing more on the right, so that a
// shortened text fills the field again.
EditView ScrollToCursor(int first, int length, int cursor, int capacity) {
  if (first > cursor) first = cursor;
  if (first < 0) first = 0;
  EditView view = ViewFrom(first, length, capacity);
  while (!Shows(view, cursor) && view.first < cursor)
    view = ViewFrom(view.first + 1, length, capacity);
  while (view.first > 0) {
    EditView wider = ViewFrom(view.first - 1, length, capacity);
    if (!Shows(wider, cursor) || LastShown(wider, length) < LastShown(view, length)) break;
    view = wider;
  }
  return view;
}

// The sign in cell column pointing outward: there is more text on that side.
void DrawSign(const EditArea& area, int column, bool pointsLeft) {
  DrawMoreSign(area.x + column * text.charWidth, area.y, pointsLeft);
}

// The field being edited: white text on black, each character in its own
// cell, the cell at the cursor overdrawn with the cursor mark, signs where
// text is hidden; nothing outside the field.
void ShowEditField(const char* field, int length, int cursor, const EditView& view,
                   const Rectangle& box, const Rectangle& origin) {
  EditArea area = AreaOf(box, origin);
  int lead = view.moreLeft ? 1 : 0;
  int shown = length - view.first < view.columns ? length - view.first : view.columns;
  if (shown < 0) shown = 0;
  // The shown characters after a blank for the left sign's cell.
  size_t at = 0;
  if (lead != 0) text.line[at++] = ' ';
  std::memcpy(text.line + at, field + view.first, static_cast<size_t>(shown));
  text.line[at + static_cast<size_t>(shown)] = '\0';
  DrawEditLine(true, text.line, box, origin);
  // The mark alone, in the cursor's cell.
  size_t markAt = static_cast<size_t>(lead + cursor - view.first);
  if (markAt + 1 < sizeof text.line) {
    std::memset(text.line, ' ', markAt);
    text.line[markAt] = kCursorMark;
    text.line[markAt + 1] = '\0';
    DrawEditLine(false, text.line, box, origin);
  }
  SetClipBox(area.x, area.y, area.xr, area.yb);
  if (view.moreLeft) DrawSign(area, 0, true);
  if (view.moreRight) DrawSign(area, lead + view.columns, false);
  SetClipBox(0, 0, 639, 479);
  SelectColor(kWhiteColor);
}

// What the editor waits for: a key code, or a press with its place.
struct EditInput {
  bool press;
  int key;
  int16_t h, v;
  bool ended;          // no more input will come; key is Enter
  int wheelTurns = 0;  // the wheel was turned instead (key 0)
};

// The next key code or press; Enter when a wait brings neither and the
// display is gone or asked to close, since then nothing will ever come.
// The close request stays for the event loop to see.
EditInput NextEditorInput() {
  for (;;) {
    if (KeyWaiting()) {
      int code = ReadKeyCode();
      if (code >= 0) return EditInput{false, code, 0, 0, false};
    }
    if (PressPending()) {
      EditInput press{true, 0, 0, 0, false};
      ReadMouse(press.h, press.v);
      return press;
    }
    if (WheelTurnsPending()) return EditInput{false, 0, 0, 0, false, TakeWheelTurns()};
    // The pointer shows while the editor waits, so that a press can be aimed.
    SetPointerWanted(true);
    WaitForInput(kKeyWaitMilliseconds);
    if (KeyWaiting() || PressPending() || WheelTurnsPending()) continue;
    if (InputEnded()) return EditInput{false, kKeyReturn, 0, 0, true};
  }
}

// Waits until the button is up and forgets the press.
void WaitForButtonUp() {
  WaitForRelease(kKeyWaitMilliseconds);
  ForgetPress();
}

// A character the field can show: no line end, no control character.
bool Typeable(unsigned char c) {
  return c >= kKeySpace && c != 127 && !(c >= 0x80 && c < 0xA0);
}

// Inserts the clipboard's typeable characters at the cursor, as many as
// the buffer holds; true when any went in.
bool PasteAtCursor(char* field, int bufferSize, int& length, int& cursor) {
  const std::string pasted = TakeClipboardText().text;
  int room = bufferSize - 1 - length;
  std::string kept;
  for (size_t i = 0; i < pasted.size() && static_cast<int>(kept.size()) < room; ++i) {
    if (Typeable(static_cast<unsigned char>(pasted[i]))) kept += pasted[i];
  }
  if (kept.empty()) return false;
  std::memmove(field + cursor + kept.size(), field + cursor,
               static_cast<size_t>(length - cursor + 1));
  std::memcpy(field + cursor, kept.data(), kept.size());
  length += static_cast<int>(kept.size());
  cursor += static_cast<int>(kept.size());
  return true;
}

}  // namespace

EditEnding EditTextInBox(char* textToEdit, int bufferSize, const Rectangle& box,
                         const Rectangle& origin, bool dialogKeys) {
  EditEnding ending{};
  if (textToEdit == nullptr || bufferSize < 1) return ending;
  const int16_t hidesAtStart = events.pointerHides;
  SelectEditFont();
  int length = static_cast<int>(strnlen(textToEdit, static_cast<size_t>(bufferSize)));
  if (length == bufferSize) length = bufferSize - 1;
  DropInsignificantEnd(textToEdit, length);
  const std::string opened(textToEdit, static_cast<size_t>(length));
  int capacity = (box.right - box.left) / text.charWidth;
  if (capacity < 1) capacity = 1;
  const EditArea area = AreaOf(box, origin);

  // The first view: the end of the text with the mark after it.
  int cursor = length;
  EditView view = ScrollToCursor(0, length, cursor, capacity);
  ShowEditField(textToEdit, length, cursor, view, box, origin);
  // The press that opened the field is not one of the editor's.
  WaitForButtonUp();

  for (;;) {
    EditInput in = NextEditorInput();
    bool changed = false;
    if (in.press) {
      if (!area.FieldHolds(in.h, in.v)) {
        ending = EditEnding{true, in.h, in.v, 0, false, false};
        break;
      }
      // A press in the field puts the cursor before the character under it;
      // on a sign, one step into the hidden text.
      int column = (in.h - area.x) / text.charWidth;
      if (in.h < area.x) column = 0;
      int lead = view.moreLeft ? 1 : 0;
      int at = view.first + column - lead;
      if (at < 0) at = 0;
      if (at > length) at = length;
      changed = at != cursor;
      cursor = at;
      WaitForButtonUp();
    } else if (in.key == kKeyReturn ||
               (dialogKeys && (in.key == kKeyEscape || in.key == kKeyTab))) {
      ending.key = in.key;
      ending.inputEnded = in.ended;
      break;
    } else if (in.key == kKeyControlV) {
      changed = PasteAtCursor(textToEdit, bufferSize, length, cursor);
    } else if (in.key == kKeyControlC || in.key == kKeyControlX) {
      // There is no selection: the whole text is copied.
      PutClipboardText(std::string(textToEdit, static_cast<size_t>(length)));
      if (in.key == kKeyControlX && length > 0) {
        length = 0;
        cursor = 0;
        textToEdit[0] = '\0';
        changed = true;
      }
    } else if (in.key == kKeyControlA) {
      changed = cursor != 0;
      cursor = 0;
    } else if (in.wheelTurns != 0) {
      if (dialogKeys) {
        ending.wheelTurns = in.wheelTurns;
        break;
      }
    } else if (in.key == 0) {
      int scan = NextEditorInput().key;
      if (dialogKeys &&
          (scan == kScanUp || scan == kScanDown || scan == kScanPageUp || scan == kScanPageDown)) {
        ending.scanCode = scan;
        break;
      }
      if (scan == kScanInsert && (ReadShiftState() & kShiftStateShift) != 0) {
        changed = PasteAtCursor(textToEdit, bufferSize, length, cursor);
      } else if (scan == kScanDelete && cursor < length) {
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
    } else if (in.key == kKeyBackspace) {
      if (cursor > 0) {
        std::memmove(textToEdit + cursor - 1, textToEdit + cursor,
                     static_cast<size_t>(length - cursor + 1));
        --length;
        --cursor;
        changed = true;
      }
    } else if (in.key >= kKeySpace && in.key != 127) {
      // Control characters (Escape, Tab) have no glyph and are not typed.
      // The text may grow to what its buffer holds; the field scrolls.
      if (length < bufferSize - 1) {
        std::memmove(textToEdit + cursor + 1, textToEdit + cursor,
                     static_cast<size_t>(length - cursor + 1));
        textToEdit[cursor] = static_cast<char>(in.key);
        ++length;
        ++cursor;
        changed = true;
      }
    }
    if (changed) {
      view = ScrollToCursor(view.first, length, cursor, capacity);
      ShowEditField(textToEdit, length, cursor, view, box, origin);
    }
  }

  SelectColor(kWhiteColor);
  DrawRectangle(kShapeFilled, area.x - 1, area.y - 1, area.xr - 1, area.yb - 1);
  SelectColor(kOutlineColor);
  SelectTextFont();
  DrawTextBox(textToEdit, box, origin, kOutlineColor);
  // Reading the mouse showed the pointer; leave it as it was found.
  while (events.pointerHides < hidesAtStart)
    HideMouseCursor();
  ending.textChanged = opened != textToEdit;
  SetPointerWanted(events.pointerHides == 0);
  return ending;
}

void DrawEditLine(bool blacken, const char* textToDraw, const Rectangle& box,
                  const Rectangle& origin) {
  EditArea area = AreaOf(box, origin);
  if (blacken) {
    SelectColor(kOutlineColor);
    DrawRectangle(kShapeFilled, area.x - 2, area.y - 2, area.xr, area.yb);
    SelectColor(kWhiteColor);
  }
  // One cell of charWidth for every character, cut at the box.
  SetClipBox(area.x, area.y, area.xr, area.yb);
  char glyph[2] = {'\0', '\0'};
  int cellLeft = area.x;
  for (const char* c = textToDraw; *c != '\0' && cellLeft <= area.xr; ++c) {
    glyph[0] = *c;
    MovePen(cellLeft + kGlyphInset, area.y);
    DrawTextAtPen(glyph);
    cellLeft += text.charWidth;
  }
  SetClipBox(0, 0, 639, 479);
}
