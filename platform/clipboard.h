// The system clipboard's text. The program's texts are Latin-1 bytes, a
// clipboard's text is UTF-8: the text is converted both ways here. A
// display backend with a desktop clipboard puts its functions in while it
// is open; without one (headless, scripted) the clipboard is kept in
// memory, which tests fill.
#pragma once

#include <cstddef>
#include <string>

// Whatever the clipboard holds, no more than this is taken from it.
inline constexpr size_t kClipboardLimit = size_t{1} << 20;

// A desktop's clipboard, UTF-8 both ways.
struct SystemClipboard {
  void (*read)(std::string& text, size_t limit);  // its text, cut to at most limit bytes
  void (*write)(const std::string& text);         // puts text on it
};

struct ClipboardState {
  const SystemClipboard* system;  // the open backend's; none: heldText
  std::string heldText;           // UTF-8; the clipboard without a system one
};

extern ClipboardState clipboard;

// What a paste finds on the clipboard.
struct ClipboardText {
  std::string text;  // Latin-1, from at most kClipboardLimit bytes of the clipboard
  bool overLimit;    // the clipboard held more than kClipboardLimit bytes
};

// An empty clipboard in memory, no system one.
void ResetClipboard();
// Puts Latin-1 text on the clipboard, as UTF-8.
void PutClipboardText(const std::string& latin1);
// The clipboard's text as Latin-1: characters past U+00FF dropped, bytes
// that are no UTF-8 taken as Latin-1 already.
ClipboardText TakeClipboardText();

// The two conversions.
std::string Latin1ToUtf8(const std::string& latin1);
std::string Utf8ToLatin1(const std::string& utf8);
