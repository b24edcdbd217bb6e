// The get-file and put-file dialogs (998 and 999): the current folder's
// path and sorted entries, moving into and out of folders, and the chosen
// name relative to the folder the dialog ends in.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/lists/list_manager.h"

// Entries listed at most; a folder with more says that its list was cut.
inline constexpr int kFileEntryLimit = 100000;
inline constexpr int kEntryNameSize = 256;    // the longest name a folder can hold, terminated
inline constexpr int kFolderPathSize = 4096;  // PATH_MAX on Linux
inline constexpr int kReplyNameSize = 80;

struct FileReply {
  uint8_t replyOk;                // 1 when a name was chosen, 0 when cancelled
  char fileName[kReplyNameSize];  // relative to the current folder
};

struct FileEntry {
  char name[kEntryNameSize];  // as the system gives it
  char text[kRowTextSize];    // the row shown: a folder's name ends in "/", long names shortened
  bool isFolder;
};

// Why the file dialogs refuse a name.
enum class NameRefusal : uint8_t {
  none,
  tooLong,           // more than a reply holds
  controlCharacter,  // a line end or another control character
};

struct FileDialogState {
  std::vector<FileEntry> fileNameTable;    // the current folder's entries, sorted
  int fileNameCount;                       // entries in use
  int entryLimit = kFileEntryLimit;        // entries listed at most (tests lower it)
  bool listingCut;                         // the folder held more entries than were listed
  char currentDirectory[kFolderPathSize];  // empty when the path cannot be found
  char folderNote[kItemTextSize];          // said in item 4 before the path, or empty
  ListHandle fileList;
  void (*nameRefused)(NameRefusal);  // tells the user why a name was refused; may be none
  uint64_t lastClickMillis;          // when a row was last clicked, for double-clicks
  int lastClickRow;                  // which row (from 1); 0 when none
};

// A second click on the same row within this time opens it.
inline constexpr uint64_t kDoubleClickMillis = 500;

extern FileDialogState fileDialogs;

// Empty table, no list, the entry limit kFileEntryLimit, no refusal hook.
void ResetFileDialogs();
// Why name cannot be chosen in a file dialog, or none.
NameRefusal RefusalOf(const char* name);
// Sets the routine that tells the user why a chosen name was refused; the
// dialog stays open either way.
void SetNameRefusedHook(void (*nameRefused)(NameRefusal));
// Reads the current folder into the table and shows its path in item 4.
void ListDirectory(DlogRecord* dialog);
// Builds the list in item 3 from the table and selects its first row.
void FillFileList(DlogRecord* dialog);
// Chooses an existing file; only the reply is used.
void GetFileDialog(Point where, const char* prompt, void* fileFilter, int typeCount,
                   const void* typeList, void* hook, FileReply* reply);
// Chooses a name to save under, starting from defaultName; only the name and
// the reply are used.
void PutFileDialog(Point where, const char* prompt, const char* defaultName, void* hook,
                   FileReply* reply);
