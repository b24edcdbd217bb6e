/*
 * Text goes out through Latin1ToUtf8 and comes back through Utf8ToLatin1, so both stores, the
 * backend's clipboard and heldText, hold UTF-8. Each put or take looks at clipboard.system afresh;
 * while it is set, heldText is neither read nor changed.
 */
#include "platform/clipboard.h"

ClipboardState clipboard;

void ResetClipboard() {
  clipboard = ClipboardState{};
}

std::string Latin1ToUtf8(const std::string& latin1) {
  std::string utf8;
  utf8.reserve(latin1.size());
  for (char c : latin1) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      utf8 += c;
    } else {
      // The top two bits go into the lead byte, the low six into the second: E9 becomes C3 A9.
      utf8 += static_cast<char>(0xC0 | (byte >> 6));
      utf8 += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return utf8;
}

namespace {

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Length of the well-formed UTF-8 sequence at text[at] of at least two
// bytes; 0 when there is none.
size_t SequenceLength(const std::string& text, size_t at) {
  auto lead = static_cast<unsigned char>(text[at]);
  // C0 and C1 are no leads here, since they could only spell ASCII in two bytes.
  size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(text[at + k]))) return 0;
  }
  return length;
}

}  // namespace

std::string Utf8ToLatin1(const std::string& utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t length = SequenceLength(utf8, at);
    // ASCII also comes here, as a sequence has at least two bytes.
    if (length == 0) {
      latin1 += utf8[at++];
      continue;
    }
    auto lead = static_cast<unsigned char>(utf8[at]);
    // Two-byte sequences led by C2 or C3 are U+0080..U+00FF.
    if (length == 2 && lead <= 0xC3) {
      // C3 A9 gives C0 | 29 = E9; any longer or higher sequence adds nothing and is skipped whole.
      latin1 += static_cast<char>(((lead & 0x03) << 6) | (utf8[at + 1] & 0x3F));
    }
    at += length;
  }
  return latin1;
}

void PutClipboardText(const std::string& latin1) {
  std::string utf8 = Latin1ToUtf8(latin1);
  if (clipboard.system != nullptr) {
    clipboard.system->write(utf8);
    return;
  }
  clipboard.heldText = std::move(utf8);
}

ClipboardText TakeClipboardText() {
  std::string utf8;
  if (clipboard.system != nullptr) {
    // One byte past the limit is asked for, so that a longer text can be told from one that just
    // fits.
    clipboard.system->read(utf8, kClipboardLimit + 1);
  } else {
    utf8 = clipboard.heldText.substr(0, kClipboardLimit + 1);
  }
  ClipboardText taken{};
  taken.overLimit = utf8.size() > kClipboardLimit;
  if (taken.overLimit) utf8.resize(kClipboardLimit);
  taken.text = Utf8ToLatin1(utf8);
  return taken;
}
