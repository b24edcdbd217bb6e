// Checking screen pixels against a rule: boxes of pixels and a comparison of
// every pixel of an area with what a rule expects there.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/screen.h"

// An inclusive box of screen pixels.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
};
inline constexpr Box kWholeScreen{0, 0, kScreenWidth - 1, kScreenHeight - 1};

inline bool InBox(const Box& box, int64_t x, int64_t y) {
  return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

inline bool OnBorder(const Box& box, int x, int y) {
  return InBox(box, x, y) && (x == box.left || x == box.right || y == box.top || y == box.bottom);
}

// Pixels of colour inside (left, top)-(right, bottom), edges included.
inline int CountColor(int left, int top, int right, int bottom, int color) {
  int count = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x)
      count += screen.pixels[y][x] == color;
  }
  return count;
}

inline std::string Where(int x, int y) {
  return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

// Every pixel of `scan` against expected(x, y); empty when all agree.
template <typename Expected>
std::string Mismatches(const Box& scan, Expected expected) {
  int count = 0;
  std::string first;
  for (int y = scan.top; y <= scan.bottom; ++y) {
    for (int x = scan.left; x <= scan.right; ++x) {
      int want = expected(x, y);
      int got = screen.pixels[y][x];
      if (got == want) continue;
      if (count == 0) {
        first = " first at " + Where(x, y) + ": got " + std::to_string(got) + ", want " +
                std::to_string(want);
      }
      ++count;
    }
  }
  return count == 0 ? "" : std::to_string(count) + " wrong pixels;" + first;
}

// Every screen pixel against expected(x, y).
template <typename Expected>
std::string Mismatches(Expected expected) {
  return Mismatches(kWholeScreen, expected);
}

inline void FillScreen(uint8_t color) {
  std::memset(screen.pixels, color, sizeof screen.pixels);
}
