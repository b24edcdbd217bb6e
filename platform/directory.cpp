#include "platform/directory.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>

#include <cstdlib>
#include <cstring>

namespace {

std::string programFolder;  // empty until recorded; as long as the system allows

}  // namespace

bool ReadFolderEntries(std::vector<FolderEntry>& entries) {
  entries.clear();
  DIR* folder = opendir(".");
  if (folder == nullptr) return false;
  while (dirent* entry = readdir(folder)) {
    struct stat status {};
    // A link counts as what it points to; a broken one as a file.
    bool isFolder = stat(entry->d_name, &status) == 0 && S_ISDIR(status.st_mode);
    entries.push_back(FolderEntry{entry->d_name, isFolder});
  }
  closedir(folder);
  return true;
}

bool ChangeFolder(const char* name) {
  RecordProgramFolder();
  return name != nullptr && chdir(name) == 0;
}

bool CurrentFolder(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  if (getcwd(buffer, size) != nullptr) return true;
  buffer[0] = '\0';
  return false;
}

void RecordProgramFolder() {
  if (!programFolder.empty()) return;
  if (char* here = getcwd(nullptr, 0)) {
    programFolder = here;
    std::free(here);
  }
}

void ForgetProgramFolder() {
  programFolder.clear();
}

const char* FileNameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

std::string ProgramFilePath(const char* name) {
  std::string file = name != nullptr ? name : "";
  if (programFolder.empty()) return file;
  std::string folder = programFolder;
  if (folder.back() != '/') folder += '/';
  return folder + file;
}

bool PathExists(const char* path) {
  struct stat status {};
  return path != nullptr && lstat(path, &status) == 0;
}

namespace {

bool SameEntry(const char* a, const char* b) {
  struct stat first {};
  struct stat second {};
  return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

}  // namespace

bool IsProgramFile(const char* path, const char* name) {
  if (path == nullptr || name == nullptr) return false;
  const std::string own = ProgramFilePath(name);
  if (SameEntry(path, own.c_str())) return true;
  if (std::strcmp(FileNameOf(path), name) != 0) return false;
  // Not there yet: the name counts in the program's folder.
  std::string folder(path, static_cast<size_t>(FileNameOf(path) - path));
  if (folder.empty()) folder = ".";
  return SameEntry(folder.c_str(), programFolder.empty() ? "." : programFolder.c_str());
}
