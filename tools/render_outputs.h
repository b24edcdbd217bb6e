// Checks of tarvo-render's outputs before anything is drawn: one file for
// each output, and room for all of them.
#pragma once

#include <string>
#include <vector>

// One output of a run: where it goes and about how many bytes it takes.
struct PlannedOutput {
  const char* path;
  double bytes;
};

// The path of the first output that names the same file as an earlier
// one; nullptr when every output has a file of its own.
const char* PathGivenTwice(const std::vector<PlannedOutput>& outputs);

// True when every output fits in the free space of its folder's file
// system (outputs on one file system added up); otherwise false with
// "needs about N MB, M MB free" in *message and the folder in *folder.
bool OutputsFit(const std::vector<PlannedOutput>& outputs, std::string* message,
                std::string* folder);
