/*
 * Reads OBJ text line by line, collecting vertices and joining the neighbouring indices of each
 * line element into segments.
 */
#include "tests/support/obj_text.h"

#include <sstream>

ObjSegments ReadObjSegments(const std::string& text) {
  ObjSegments read;
  std::vector<std::array<double, 3>> vertices;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "v") {
      std::array<double, 3> v{};
      fields >> v[0] >> v[1] >> v[2];
      vertices.push_back(v);
    } else if (kind == "l") {
      std::vector<size_t> indices;
      for (size_t index; fields >> index;) {
        // Indices count from 1 and may name only vertices already read. A negative one wraps to a
        // huge size_t and fails here too.
        if (index < 1 || index > vertices.size()) {
          read.badIndex = true;
          return read;
        }
        indices.push_back(index - 1);
      }
      if (indices.size() != 2) ++read.longElements;
      // Indices 1 2 3 give segments 1-2 and 2-3; fewer than two give none.
      for (size_t i = 0; i + 1 < indices.size(); ++i) {
        const auto& a = vertices[indices[i]];
        const auto& b = vertices[indices[i + 1]];
        read.segments.push_back({a[0], a[1], a[2], b[0], b[1], b[2]});
      }
    }
  }
  return read;
}
