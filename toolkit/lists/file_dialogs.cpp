// Sections: listing, the list, the dialogs.
#include "toolkit/lists/file_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/bounded_text.h"
#include "platform/directory.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/port.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/window_manager.h"

FileDialogState fileDialogs;

namespace {

constexpr int kPathItem = 4;
constexpr int kListItem = 3;
constexpr int kNameItem = 5;

// "." first, ".." second, every other name after them.
int Rank(const char* name) {
  if (std::strcmp(name, ".") == 0) return 0;
  if (std::strcmp(name, "..") == 0) return 1;
  return 2;
}

int LowerByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? u - 'A' + 'a' : u;
}

// Case ignored; a name that is the start of another comes first; names
// equal but for case fall back to their bytes so the order is fixed.
bool EntryBefore(const FileEntry& a, const FileEntry& b) {
  int ra = Rank(a.name), rb = Rank(b.name);
  if (ra != rb) return ra < rb;
  for (size_t i = 0;; ++i) {
    int ca = LowerByte(a.name[i]), cb = LowerByte(b.name[i]);
    if (ca != cb) return ca < cb;
    if (ca == 0) break;
  }
  return std::strcmp(a.name, b.name) < 0;
}

void AddEntry(const char* name, bool isFolder) {
  if (fileDialogs.fileNameCount >= kFileEntrySlots) return;
  FileEntry& entry = fileDialogs.fileNameTable[fileDialogs.fileNameCount++];
  CopyText(entry.name, name);
  std::snprintf(entry.text, sizeof entry.text, "%s%s", name, isFolder ? " <DIR>" : "");
  entry.isFolder = isFolder;
}

// The path, or its tail behind "...", as much as item 4's box shows.
void ShowPath(DlogRecord* dialog) {
  Rectangle box{};
  LookUpDialogItem(dialog, kPathItem, nullptr, nullptr, &box);
  const char* path = fileDialogs.currentDirectory;
  if (path[0] == '\0') {
    SetItemTextByNumber(dialog, kPathItem, "(the folder's path is too long to show)");
    return;
  }
  size_t length = std::strlen(path);
  size_t skip = length > static_cast<size_t>(kMaxTextField) ? length - kMaxTextField : 0;
  std::string shown = path + skip;
  while (skip < length) {
    std::vector<WrappedLine> lines = WrapTextInBox(shown.c_str(), box);
    bool fits = !lines.empty() &&
                static_cast<size_t>(lines.back().start + lines.back().length) == shown.size() &&
                lines.back().top + text.lineHeight <= box.bottom - box.top;
    if (fits) break;
    ++skip;
    shown = std::string("...") + (path + skip);
  }
  SetItemTextByNumber(dialog, kPathItem, shown.c_str());
}

// The selected entry, or none when the selection is no row of the table.
const FileEntry* SelectedEntry() {
  int k = GetListSelection(fileDialogs.fileList);
  if (k < 0 || k >= fileDialogs.fileNameCount) return nullptr;
  return &fileDialogs.fileNameTable[k];
}

void Relist(DlogRecord* dialog) {
  DisposeList(fileDialogs.fileList);
  fileDialogs.fileList = nullptr;
  ListDirectory(dialog);
  FillFileList(dialog);
}

// The list sees every choice: a press on a row selects it, and Return or
// Escape take the row under the resting pointer first.
void PassMouseToList() {
  Point mouse{};
  GetMouseLocal(mouse);
  ListClick(mouse, 0, fileDialogs.fileList);
}

// Lists the current folder and puts the dialog up with its list; returns
// the port to go back to.
WindowHead* OpenFileDialog(DlogRecord* dialog) {
  WindowHead* savedPort = nullptr;
  GetCurrentPort(&savedPort);
  SetCurrentPort(dialog);
  ListDirectory(dialog);
  OpenDialog(dialog);
  FillFileList(dialog);
  return savedPort;
}

void CloseFileDialog(DlogRecord* dialog, WindowHead* savedPort) {
  DismissWindow(dialog);
  DisposeList(fileDialogs.fileList);
  fileDialogs.fileList = nullptr;
  SetCurrentPort(savedPort);
}

}  // namespace

// ---- listing -------------------------------------------------------------------

void ResetFileDialogs() {
  fileDialogs = FileDialogState{};
}

void ListDirectory(DlogRecord* dialog) {
  fileDialogs.fileNameCount = 0;
  CurrentFolder(fileDialogs.currentDirectory, sizeof fileDialogs.currentDirectory);
  ShowPath(dialog);
  bool atRoot = std::strcmp(fileDialogs.currentDirectory, "/") == 0;
  AddEntry(".", true);
  if (!atRoot) AddEntry("..", true);
  std::vector<FolderEntry> entries;
  ReadFolderEntries(entries);
  for (const FolderEntry& entry : entries) {
    const std::string& name = entry.name;
    if (name.empty() || name[0] == '.') continue;  // hidden, or "." and ".." added above
    if (name.size() > static_cast<size_t>(kMaxEntryName)) continue;
    if (fileDialogs.fileNameCount >= kFileEntrySlots) break;
    AddEntry(name.c_str(), entry.isFolder);
  }
  std::sort(fileDialogs.fileNameTable, fileDialogs.fileNameTable + fileDialogs.fileNameCount,
            EntryBefore);
}

// ---- the list --------------------------------------------------------------------

void FillFileList(DlogRecord* dialog) {
  Rectangle r{};
  LookUpDialogItem(dialog, kListItem, nullptr, nullptr, &r);
  const Rectangle& origin = dialog->bounds;
  SelectColor(kContentColor);
  DrawRectangle(kShapeFilled, origin.left + r.left + 1, origin.top + r.top + 1,
                origin.left + r.right - 16, origin.top + r.bottom - 1);
  NewListInItem(dialog, kListItem, &fileDialogs.fileList);
  for (int i = 0; i < fileDialogs.fileNameCount; ++i)
    AppendListRow(fileDialogs.fileNameTable[i].text, fileDialogs.fileList);
  SelectListRow(0, fileDialogs.fileList);
}

// ---- the dialogs -------------------------------------------------------------------

void GetFileDialog(Point, const char*, void*, int, const void*, void*, FileReply* reply) {
  DlogRecord* dialog = dialogManager.getFileDialog;
  WindowHead* savedPort = OpenFileDialog(dialog);
  for (bool done = false; !done;) {
    int16_t item = 0;
    RunModalDialog(nullptr, &item);
    PassMouseToList();
    if (item == 1) {
      const FileEntry* entry = SelectedEntry();
      if (entry == nullptr) continue;  // nothing valid selected
      if (!entry->isFolder) {
        CopyText(reply->fileName, entry->name);
        reply->replyOk = 1;
        done = true;
      } else if (ChangeFolder(entry->name)) {
        Relist(dialog);
      } else {
        std::fputs("Error: Change directory failed\n", stdout);
      }
    } else if (item == 2) {
      reply->replyOk = 0;
      done = true;
    }
  }
  CloseFileDialog(dialog, savedPort);
}

void PutFileDialog(Point, const char*, const char* defaultName, void*, FileReply* reply) {
  DlogRecord* dialog = dialogManager.putFileDialog;
  WindowHead* savedPort = OpenFileDialog(dialog);
  SetItemTextByNumber(dialog, kNameItem, defaultName);
  for (bool done = false; !done;) {
    int16_t item = 0;
    RunModalDialog(nullptr, &item);
    // Return typed in the name field saves under that name, whatever row
    // the list or the pointer shows.
    const bool typedReturn = dialogManager.choiceKey == kKeyReturn;
    if (!typedReturn) PassMouseToList();
    if (item == 1) {
      const FileEntry* entry = typedReturn ? nullptr : SelectedEntry();
      // A file, ".", or no row at all: save under the typed name.
      if (entry == nullptr || !entry->isFolder || std::strcmp(entry->name, ".") == 0) {
        char name[kItemReadSize] = {};
        GetItemTextByNumber(dialog, kNameItem, name);
        CopyText(reply->fileName, name);
        reply->replyOk = 1;
        done = true;
      } else if (ChangeFolder(entry->name)) {
        Relist(dialog);
      } else {
        std::fputs("Error: Change directory failed\n", stdout);
        done = true;
      }
    } else if (item == 2) {
      reply->replyOk = 0;
      done = true;
    }
  }
  CloseFileDialog(dialog, savedPort);
}
