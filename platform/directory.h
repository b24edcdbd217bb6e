// Directory services: the entries of the current folder with their folder
// flag, changing folder, the current folder's path, and the folder the
// program started in, so that nothing above this layer calls the system.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FolderEntry {
  std::string name;  // as the system gives it
  bool isFolder;     // the entry is a folder (links are followed)
};

// Every entry of the current folder, "." and ".." included, in the system's
// order; false when the folder cannot be read.
bool ReadFolderEntries(std::vector<FolderEntry>& entries);
// Changes the current folder to a relative name; the start folder is
// recorded first if it was not yet. True on success.
bool ChangeFolder(const char* name);
// The current folder's absolute path into buffer (size bytes); false when
// it does not fit or cannot be found (buffer then empty).
bool CurrentFolder(char* buffer, size_t size);

// Records the current folder as the program's own, once; later calls keep it.
void RecordProgramFolder();
// Forgets the recorded folder (tests that start in a folder of their own).
void ForgetProgramFolder();
// The program's own file name in the recorded folder; the bare name when
// no folder was recorded.
std::string ProgramFilePath(const char* name);
// The file name in path without its folders ("a/b.ls" gives "b.ls").
const char* FileNameOf(const char* path);

// True when something (a file, a folder, a link) stands at path.
bool PathExists(const char* path);
// True when path names the program's own file name: the same file, or a
// file of that name in the folder the program started in.
bool IsProgramFile(const char* path, const char* name);
