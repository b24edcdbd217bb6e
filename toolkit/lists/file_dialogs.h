// The get-file and put-file dialogs (998 and 999): the current folder's
// path and sorted entries, moving into and out of folders, and the chosen
// name relative to the folder the dialog ends in.
#pragma once

#include <cstdint>

#include "toolkit/lists/list_manager.h"

inline constexpr int kFileEntrySlots = 100;
inline constexpr int kMaxEntryName = 63;                      // longer names are not listed
inline constexpr int kFileEntryTextSize = kMaxEntryName + 7;  // name, " <DIR>", terminator
inline constexpr int kFolderPathSize = 4096;                  // PATH_MAX on Linux
inline constexpr int kReplyNameSize = 80;

struct FileReply {
  uint8_t replyOk;                // 1 when a name was chosen, 0 when cancelled
  char fileName[kReplyNameSize];  // relative to the current folder
};

struct FileEntry {
  char name[kMaxEntryName + 1];   // as the system gives it
  char text[kFileEntryTextSize];  // the row shown: the name, a folder's with " <DIR>"
  bool isFolder;
};

// Why the file dialogs refuse a name.
enum class NameRefusal : uint8_t {
  none,
  tooLong,           // more than a reply holds
  controlCharacter,  // a line end or another control character
};

struct FileDialogState {
  FileEntry fileNameTable[kFileEntrySlots];
  int fileNameCount;                       // entries in use, 0 to 100
  char currentDirectory[kFolderPathSize];  // empty when the path cannot be found
  ListHandle fileList;
  void (*nameRefused)(NameRefusal);  // tells the user why a name was refused; may be none
};

extern FileDialogState fileDialogs;

// Empty table, no list, no refusal hook.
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
