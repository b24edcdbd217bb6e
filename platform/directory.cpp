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
