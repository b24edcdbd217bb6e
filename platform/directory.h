// Directory services: the entries of the current folder with their folder
// flag, changing folder, the current folder's path, and the folder the
// program started in, so that nothing above this layer calls the system.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct FolderEntry {
  std::string name;  // as the system gives it
  bool isFolder;     // a folder; otherwise a regular file (links are followed)
};

// The entries of the current folder a file dialog offers, in the system's
// order: folders and regular files, not hidden (no leading dot), without
// "." and "..". Fifos, sockets, devices and broken links are left out. At
// most limit of them; cut tells whether there were more. False when the
// folder cannot be read.
bool ReadFolderEntries(std::vector<FolderEntry>& entries, size_t limit, bool& cut);
// Changes the current folder to a relative name; the start folder is
// recorded first if it was not yet. True on success.
bool ChangeFolder(const char* name);
// The current folder's absolute path into buffer (size bytes); false when
// it does not fit or cannot be found (buffer then empty).
bool CurrentFolder(char* buffer, size_t size);
// True when the current folder has been removed since the program went there.
bool CurrentFolderRemoved();
// Goes to the deepest folder on the absolute path that still exists (the
// path itself when it does); false when none can be entered.
bool ChangeToNearestFolder(const char* path);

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
