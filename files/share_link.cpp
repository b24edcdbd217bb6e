#include "files/share_link.h"

#include <cstdint>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

namespace {

constexpr const char kFragmentTag[] = "#doc=";

bool Blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The value of a base64url character; -1 for any other.
int Base64UrlValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

// The bytes of base64url text without padding; false when it is none.
bool DecodeBase64Url(const char* text, size_t length, std::string& bytes) {
  if (length % 4 == 1) return false;
  bytes.clear();
  bytes.reserve(length / 4 * 3 + 2);
  uint32_t bits = 0;
  int held = 0;
  for (size_t i = 0; i < length; ++i) {
    const int value = Base64UrlValue(text[i]);
    if (value < 0) return false;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
    }
  }
  return true;
}

// Inflates raw deflate data into out, no more than limit bytes; false when
// the data is damaged, ends early, or holds more than limit bytes.
bool InflateRaw(const std::string& packed, size_t limit, std::string& out) {
#ifdef __EMSCRIPTEN__
  // The page reads its links itself before a paste reaches the program.
  (void)packed;
  (void)limit;
  (void)out;
  return false;
#else
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  out.clear();
  char chunk[16384];
  int status = Z_OK;
  // One byte past the limit tells a text over it from one that fills it.
  while (status == Z_OK && out.size() <= limit) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(chunk, sizeof chunk - stream.avail_out);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the data ends early
  }
  const bool ended = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return ended && out.size() <= limit;
#endif
}

}  // namespace

ShareLinkRead ReadShareLink(const std::string& text, size_t limit, std::string& document) {
  size_t start = 0;
  size_t end = text.size();
  while (start < end && Blank(text[start]))
    ++start;
  while (end > start && Blank(text[end - 1]))
    --end;
  for (size_t i = start; i < end; ++i) {
    if (Blank(text[i])) return ShareLinkRead::notALink;  // more than one word
  }
  const std::string word = text.substr(start, end - start);
  const size_t tag = word.rfind(kFragmentTag);
  if (tag == std::string::npos) return ShareLinkRead::notALink;
  const size_t from = tag + std::strlen(kFragmentTag);
  // Only base64url after the tag, as the page's links have.
  for (size_t i = from; i < word.size(); ++i) {
    if (Base64UrlValue(word[i]) < 0) return ShareLinkRead::notALink;
  }
  std::string packed;
  if (!DecodeBase64Url(word.data() + from, word.size() - from, packed) ||
      !InflateRaw(packed, limit, document)) {
    document.clear();
    return ShareLinkRead::damaged;
  }
  return ShareLinkRead::read;
}
