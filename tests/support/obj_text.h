// OBJ text as a reader sees it: the segments its "l" elements make.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

// One segment: x, y, z of its start, then of its end.
using ObjSegment = std::array<double, 6>;

struct ObjSegments {
  std::vector<ObjSegment> segments;  // every element's vertices joined in turn
  size_t longElements = 0;           // elements of other than two indices
  bool badIndex = false;             // an index to no vertex before it; reading stopped
};

// Reads the "v" and "l" records of text.
ObjSegments ReadObjSegments(const std::string& text);
