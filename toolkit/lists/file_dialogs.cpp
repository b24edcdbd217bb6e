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
bool NameBefore(const char* a, const char* b) {
  int ra = Rank(a), rb = Rank(b);
  if (ra != rb) return ra < rb;
  for (size_t i = 0;; ++i) {
    int ca = LowerByte(a[i]), cb = LowerByte(b[i]);
    if (ca != cb) return ca < cb;
    if (ca == 0) break;
  }
  return std::strcmp(a, b) < 0;
}

// The row of an entry: control characters (a line end in a name) shown as
// "?", a folder's name ended by "/", which no file name can hold, and all of
// it shortened to the row's width.
void AddEntry(const char* name, bool isFolder, int rowWidth) {
  FileEntry& entry = fileDialogs.fileNameTable[fileDialogs.fileNameCount++];
  CopyText(entry.name, name);
  entry.isFolder = isFolder;
  char shown[kEntryNameSize];
  CopyText(shown, name);
  for (char* p = shown; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 32 || c == 127) *p = '?';
  }
  if (!isFolder) {
    FitTextWithEllipsis(shown, rowWidth, entry.text, sizeof entry.text);
    return;
  }
  int markWidth = std::max(static_cast<int>(text.charWidth), TextPixelWidth("/"));
  FitTextWithEllipsis(shown, rowWidth - markWidth, entry.text, sizeof entry.text - 1);
  std::strcat(entry.text, "/");
}

// What item 4 says: the note, if any, on its own line, then the path, or
// its tail behind "...", as much as the box shows.
void ShowPath(DlogRecord* dialog) {
  Rectangle box{};
  LookUpDialogItem(dialog, kPathItem, nullptr, nullptr, &box);
  std::string note = fileDialogs.folderNote;
  if (!note.empty()) note += "\n";
  const char* path = fileDialogs.currentDirectory;
  if (path[0] == '\0') {
    std::string shown = note.empty() ? "(the folder's path is too long to show)" : note;
    SetItemTextByNumber(dialog, kPathItem, shown.c_str());
    return;
  }
  size_t length = std::strlen(path);
  size_t skip = length > static_cast<size_t>(kMaxTextField) ? length - kMaxTextField : 0;
  std::string shown = note + (path + skip);
  while (skip < length) {
    std::vector<WrappedLine> lines = WrapTextInBox(shown.c_str(), box);
    bool fits = !lines.empty() &&
                static_cast<size_t>(lines.back().start + lines.back().length) == shown.size() &&
                lines.back().top + text.lineHeight <= box.bottom - box.top;
    if (fits) break;
    ++skip;
    shown = note + "..." + (path + skip);
  }
  SetItemTextByNumber(dialog, kPathItem, shown.c_str());
}

// A folder removed while the program was in it: the dialog goes to the
// nearest folder above it that still exists, and says so.
void LeaveRemovedFolder() {
  if (!CurrentFolderRemoved()) return;
  std::string gone = fileDialogs.currentDirectory;
  if (gone.empty()) gone = ProgramFilePath("");
  const char* name = FileNameOf(gone.c_str());
  if (name[0] == '\0' && gone.size() > 1) {
    gone.pop_back();
    name = FileNameOf(gone.c_str());
  }
  char shortName[40];
  FitTextWithEllipsis(name, 26 * text.charWidth, shortName, sizeof shortName);
  bool moved = ChangeToNearestFolder(gone.c_str());
  std::snprintf(fileDialogs.folderNote, sizeof fileDialogs.folderNote,
                moved ? "The folder \"%s\" no longer exists." : "This folder no longer exists.",
                shortName);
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
// Escape take the row under the resting pointer first. A second press on
// the same row soon after the first opens it: the item to act on is then 1.
int PassMouseToList(int item) {
  Point mouse{};
  GetMouseLocal(mouse);
  bool onRow = ListClick(mouse, 0, fileDialogs.fileList);
  if (item != kListItem) return item;
  if (!onRow) {
    fileDialogs.lastClickRow = 0;
    return item;
  }
  int row = GetListSelection(fileDialogs.fileList) + 1;
  uint64_t now = InputClockMillis();
  bool second =
      row == fileDialogs.lastClickRow && now - fileDialogs.lastClickMillis <= kDoubleClickMillis;
  fileDialogs.lastClickRow = second ? 0 : row;
  fileDialogs.lastClickMillis = now;
  return second ? 1 : item;
}

// Arrow and page keys move the selection; the wheel scrolls.
int ListFilter(DlogRecord*, const ModalInput& input) {
  if (input.scanCode != 0) ListKey(input.scanCode, fileDialogs.fileList);
  if (input.wheelTurns != 0) ListWheel(input.wheelTurns, fileDialogs.fileList);
  return 0;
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

// True when name may be chosen; otherwise the user is told why not.
bool NameAccepted(const char* name) {
  NameRefusal refusal = RefusalOf(name);
  if (refusal == NameRefusal::none) return true;
  if (fileDialogs.nameRefused != nullptr) fileDialogs.nameRefused(refusal);
  return false;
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

NameRefusal RefusalOf(const char* name) {
  size_t length = strnlen(name, kReplyNameSize);
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    // The C0 and C1 controls and DEL: no glyph, and a line end would break
    // the document's lines.
    if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0)) return NameRefusal::controlCharacter;
  }
  return length >= kReplyNameSize ? NameRefusal::tooLong : NameRefusal::none;
}

void SetNameRefusedHook(void (*nameRefused)(NameRefusal)) {
  fileDialogs.nameRefused = nameRefused;
}

void ListDirectory(DlogRecord* dialog) {
  fileDialogs.fileNameCount = 0;
  fileDialogs.folderNote[0] = '\0';
  fileDialogs.lastClickRow = 0;
  LeaveRemovedFolder();
  CurrentFolder(fileDialogs.currentDirectory, sizeof fileDialogs.currentDirectory);
  std::vector<FolderEntry> entries;
  size_t limit = fileDialogs.entryLimit > 0 ? static_cast<size_t>(fileDialogs.entryLimit) : 0;
  bool cut = false;
  ReadFolderEntries(entries, limit, cut);
  fileDialogs.listingCut = cut;
  if (cut && fileDialogs.folderNote[0] == '\0') {
    std::snprintf(fileDialogs.folderNote, sizeof fileDialogs.folderNote,
                  "Only the first %zu entries are listed.", limit);
  }
  ShowPath(dialog);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    return NameBefore(a.name.c_str(), b.name.c_str());
  });
  bool atRoot = std::strcmp(fileDialogs.currentDirectory, "/") == 0;
  fileDialogs.fileNameTable.assign(entries.size() + 2, FileEntry{});
  int rowWidth = ListRowTextWidth(dialog, kListItem);
  AddEntry(".", true, rowWidth);
  if (!atRoot) AddEntry("..", true, rowWidth);
  for (const FolderEntry& entry : entries) {
    if (entry.name.size() >= static_cast<size_t>(kEntryNameSize)) continue;  // no system has these
    AddEntry(entry.name.c_str(), entry.isFolder, rowWidth);
  }
}

// ---- the list --------------------------------------------------------------------

void FillFileList(DlogRecord* dialog) {
  Rectangle r{};
  LookUpDialogItem(dialog, kListItem, nullptr, nullptr, &r);
  const Rectangle& origin = dialog->bounds;
  // The scroll bar's track too: a folder whose entries all fit shows none.
  SelectColor(kContentColor);
  DrawRectangle(kShapeFilled, origin.left + r.left + 1, origin.top + r.top + 1,
                origin.left + r.right - 1, origin.top + r.bottom - 1);
  // The frame in black whether or not the list will outgrow it.
  SelectColor(kOutlineColor);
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
    int16_t chosen = 0;
    RunModalDialog(ListFilter, &chosen);
    int item = PassMouseToList(chosen);
    if (item == 1) {
      const FileEntry* entry = SelectedEntry();
      if (entry == nullptr) continue;  // nothing valid selected
      if (!entry->isFolder) {
        if (!NameAccepted(entry->name)) continue;
        CopyText(reply->fileName, entry->name);
        reply->replyOk = 1;
        done = true;
      } else if (ChangeFolder(entry->name)) {
        Relist(dialog);
      } else {
        std::fputs("Error: Change directory failed\n", stdout);
        Relist(dialog);  // the folder may be gone: the list shows what is there now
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
  // The field takes more than a name may have, so that a longer one is
  // refused with a word instead of cut without one.
  SetItemEditLimit(dialog, kNameItem, kItemTextSize - 1);
  for (bool done = false; !done;) {
    int16_t chosen = 0;
    RunModalDialog(ListFilter, &chosen);
    // Return typed in the name field saves under that name, whatever row
    // the list or the pointer shows.
    const bool typedReturn = dialogManager.choiceKey == kKeyReturn;
    int item = typedReturn ? chosen : PassMouseToList(chosen);
    if (item == 1) {
      const FileEntry* entry = typedReturn ? nullptr : SelectedEntry();
      // A double-click opens a folder; on a file it is no Save.
      if (chosen != 1 && (entry == nullptr || !entry->isFolder)) continue;
      // A file, ".", or no row at all: save under the typed name.
      if (entry == nullptr || !entry->isFolder || std::strcmp(entry->name, ".") == 0) {
        DialogItem* field = nullptr;
        LookUpDialogItem(dialog, kNameItem, nullptr, &field, nullptr);
        if (!NameAccepted(field->text)) continue;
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
