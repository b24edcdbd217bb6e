// The file dialogs' folder listing on any folder the bytes describe. The
// first byte is the entry limit (1 to 256, or none at 0); then each entry
// is a kind byte (a file, a folder, a fifo, a link to the entry before or a
// broken link) and its name up to a 0 byte. The listing holds every folder
// and regular file (up to the limit, saying when it was cut) and nothing
// else, in order, each row one line of the list's width with a folder's
// mark only on folders; keys, the wheel and clicks keep the selection on a
// row and inside the view.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "fuzz/fuzz_support.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/lists/file_dialogs.h"
#include "toolkit/lists/list_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMostEntries = 64;  // made per input, so that a run stays quick
std::string listedFolder;            // made afresh for every input

// Makes the entries the bytes describe; returns the names a dialog lists.
std::set<std::string> MakeEntries(const uint8_t* data, size_t size) {
  std::set<std::string> listed;
  std::string previous;
  size_t at = 0;
  for (size_t made = 0; at < size && made < kMostEntries; ++made) {
    int kind = data[at++] % 5;
    std::string name;
    for (; at < size && data[at] != 0 && name.size() < 255; ++at)
      name += data[at] == '/' ? '_' : static_cast<char>(data[at]);
    while (at < size && data[at] != 0)
      ++at;
    ++at;
    std::error_code error;
    if (name.empty() || name == "." || name == ".." ||
        fs::symlink_status(name, error).type() != fs::file_type::not_found) {
      continue;
    }
    bool hidden = name[0] == '.';
    bool madeIt = false;
    bool shows = false;
    switch (kind) {
      case 0:
        madeIt = static_cast<bool>(std::ofstream(name));
        shows = true;
        break;
      case 1:
        madeIt = mkdir(name.c_str(), 0700) == 0;
        shows = true;
        break;
      case 2:
        madeIt = mkfifo(name.c_str(), 0600) == 0;
        break;
      case 3: {
        if (previous.empty()) continue;
        madeIt = symlink(previous.c_str(), name.c_str()) == 0;
        // A link to a link to itself is neither: the system gives up on it.
        fs::file_type type = fs::status(name, error).type();
        shows = type == fs::file_type::regular || type == fs::file_type::directory;
        break;
      }
      default:
        madeIt = symlink((name + ".missing").c_str(), name.c_str()) == 0;
        break;
    }
    if (!madeIt) continue;
    previous = name;
    if (shows && !hidden) listed.insert(name);
  }
  return listed;
}

int Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// The order the dialog promises: case ignored, bytes deciding a tie.
bool InOrder(const char* a, const char* b) {
  for (size_t i = 0;; ++i) {
    int ca = Lower(static_cast<unsigned char>(a[i])), cb = Lower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
    if (ca == 0) break;
  }
  return std::strcmp(a, b) <= 0;
}

void CheckListing(DlogRecord* dialog, const std::set<std::string>& made, int limit) {
  const int first = 2;  // "./" and "../"
  int listed = fileDialogs.fileNameCount - first;
  int expected = static_cast<int>(made.size());
  if (limit > 0 && expected > limit) expected = limit;
  TARVO_CHECK(listed == expected, "another number of entries than the folder holds");
  TARVO_CHECK(fileDialogs.listingCut == (static_cast<int>(made.size()) > listed),
              "the listing was cut without saying so, or said so uncut");
  int width = ListRowTextWidth(dialog, 3);
  for (int i = 0; i < fileDialogs.fileNameCount; ++i) {
    const FileEntry& entry = fileDialogs.fileNameTable[static_cast<size_t>(i)];
    TARVO_CHECK(strnlen(entry.name, sizeof entry.name) < sizeof entry.name, "a name runs on");
    TARVO_CHECK(strnlen(entry.text, sizeof entry.text) < sizeof entry.text, "a row runs on");
    size_t length = std::strlen(entry.text);
    TARVO_CHECK(length > 0, "an empty row");
    TARVO_CHECK((entry.text[length - 1] == '/') == entry.isFolder, "a folder's mark on a file");
    TARVO_CHECK(TextPixelWidth(entry.text) <= width, "a row wider than the list");
    TARVO_CHECK(length <= static_cast<size_t>(width / text.charWidth), "a row that wraps");
    for (size_t k = 0; k < length; ++k) {
      TARVO_CHECK(static_cast<unsigned char>(entry.text[k]) >= 32, "a control character in a row");
    }
    if (i < first) continue;
    TARVO_CHECK(made.count(entry.name) == 1, "an entry that is no folder or regular file");
    std::error_code error;
    TARVO_CHECK(fs::is_directory(entry.name, error) == entry.isFolder, "a file listed as a folder");
    if (i > first) {
      TARVO_CHECK(InOrder(fileDialogs.fileNameTable[static_cast<size_t>(i - 1)].name, entry.name),
                  "entries out of order");
    }
  }
}

// Keys, wheel turns and clicks on the list, from the input's bytes again.
void MoveThroughTheList(DlogRecord* dialog, const uint8_t* data, size_t size) {
  static const int kKeys[] = {kScanUp, kScanDown, kScanPageUp, kScanPageDown, kScanHome, kScanEnd};
  ListHandle list = fileDialogs.fileList;
  const ListRecord& record = **list;
  Rectangle item{};
  LookUpDialogItem(dialog, 3, nullptr, nullptr, &item);
  for (size_t i = 0; i < size && i < 32; ++i) {
    uint8_t b = data[i];
    switch (b % 4) {
      case 0:
        ListKey(kKeys[(b / 4) % 6], list);
        break;
      case 1:
        ListWheel((b / 4) % 7 - 3, list);
        break;
      default: {
        Point local{static_cast<int16_t>(item.top + (b / 4) % (item.bottom - item.top + 1)),
                    static_cast<int16_t>(item.right - 1 - (b & 0x10) / 2)};
        if (b & 0x20) local.h = static_cast<int16_t>(item.left + 10);
        ListClick(local, 0, list);
        break;
      }
    }
    TARVO_CHECK(record.topRow >= 1, "the list scrolled above its first row");
    TARVO_CHECK(record.topRow == 1 || record.bottomRow <= record.rowCount,
                "the list scrolled past its last row");
    // Below a short list a click marks an empty position; nothing goes further.
    TARVO_CHECK(record.selectedRow >= 1 &&
                    record.selectedRow <= std::max(record.rowCount, record.bottomRow),
                "the selection left the list");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterFuzzFolder();
  StartFuzzProgram();
  listedFolder = fs::current_path().string() + "/listed";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string home = fs::current_path().string();
  std::error_code ignored;
  fs::remove_all(listedFolder, ignored);
  TARVO_CHECK(mkdir(listedFolder.c_str(), 0700) == 0, "cannot make the listed folder");
  TARVO_CHECK(chdir(listedFolder.c_str()) == 0, "cannot enter the listed folder");
  int limit = data[0];
  std::set<std::string> made = MakeEntries(data + 1, size - 1);

  DlogRecord* dialog = dialogManager.getFileDialog;
  fileDialogs.entryLimit = limit > 0 ? limit : kFileEntryLimit;
  ListDirectory(dialog);
  CheckListing(dialog, made, limit);
  FillFileList(dialog);
  TARVO_CHECK((*fileDialogs.fileList)->rowCount == fileDialogs.fileNameCount,
              "the list holds another number of rows than the table");
  MoveThroughTheList(dialog, data, size);
  DisposeList(fileDialogs.fileList);
  fileDialogs.fileList = nullptr;
  fileDialogs.entryLimit = kFileEntryLimit;
  TARVO_CHECK(chdir(home.c_str()) == 0, "cannot go back");
  return 0;
}
