/*
 * Wraps the system's folder calls around two pieces of state: the process's current folder, which
 * listing and changing work on, and programFolder, which ProgramFilePath puts before a name. The
 * first successful recording stays until ForgetProgramFolder, so program files are still found
 * after the user moves elsewhere.
 */
#include "platform/directory.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

std::string programFolder;  // empty until recorded; as long as the system allows

}  // namespace

namespace {

// What an entry is, links followed: a folder, a regular file, or neither.
enum class Kind { Folder, File, Neither };

Kind KindOf(const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR:
      return Kind::Folder;
    case DT_REG:
      return Kind::File;
    case DT_LNK:
    case DT_UNKNOWN:
      // A link must be followed, and some file systems give no type, so stat decides for both.
      break;
    default:
      return Kind::Neither;
  }
  struct stat status {};
  // The bare name is enough because the folder being listed is the current one.
  if (stat(entry.d_name, &status) != 0) return Kind::Neither;
  if (S_ISDIR(status.st_mode)) return Kind::Folder;
  return S_ISREG(status.st_mode) ? Kind::File : Kind::Neither;
}

}  // namespace

bool ReadFolderEntries(std::vector<FolderEntry>& entries, size_t limit, bool& cut) {
  entries.clear();
  cut = false;
  DIR* folder = opendir(".");
  if (folder == nullptr) return false;
  while (dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    Kind kind = KindOf(*entry);
    if (kind == Kind::Neither) continue;
    // Tested only once an entry qualifies, so skipped entries never set cut.
    if (entries.size() >= limit) {
      cut = true;
      break;
    }
    entries.push_back(FolderEntry{entry->d_name, kind == Kind::Folder});
  }
  closedir(folder);
  return true;
}

bool ChangeFolder(const char* name) {
  // Must come before chdir, or the new folder would be recorded as the program's own.
  RecordProgramFolder();
  return name != nullptr && chdir(name) == 0;
}

bool CurrentFolder(char* buffer, size_t size) {
  if (buffer == nullptr || size == 0) return false;
  if (getcwd(buffer, size) != nullptr) return true;
  buffer[0] = '\0';
  return false;
}

bool CurrentFolderRemoved() {
  struct stat status {};
  // A removed folder can still be the current one; it has no links left.
  return stat(".", &status) == 0 && status.st_nlink == 0;
}

bool ChangeToNearestFolder(const char* path) {
  if (path == nullptr || path[0] != '/') return false;
  std::string folder = path;
  for (;;) {
    if (chdir(folder.c_str()) == 0) return true;
    size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || folder == "/") return false;
    // Drops the last part, keeping the root's slash: "/a/b" becomes "/a", then "/", where a
    // failure ends the loop.
    folder.erase(slash == 0 ? 1 : slash);
  }
}

void RecordProgramFolder() {
  if (!programFolder.empty()) return;
  // With a null buffer getcwd allocates the path itself, hence the free; on failure nothing is
  // recorded and a later call tries again.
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
  // lstat does not follow links, so a broken link counts as existing.
  return path != nullptr && lstat(path, &status) == 0;
}
