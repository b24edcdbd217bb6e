// Files and folders for tests: whole files, folder listings, a fresh folder
// per test and a disk that fills up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/whole_file.h"

// The names of what the folder holds, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder);
// A new empty folder under the temporary folder, named after prefix, the
// process and the test running.
std::filesystem::path FreshTestFolder(const std::string& prefix);

// Files written while it lives may not grow past bytes, as on a full disk;
// SIGXFSZ is ignored meanwhile, so that writes fail instead.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long previousLimit;
  void (*previousHandler)(int);
};
