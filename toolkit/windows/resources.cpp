#include "toolkit/windows/resources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/bounded_text.h"
#include "platform/fatal.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/window_manager.h"

ResourceState resources;

namespace {

constexpr char kCommandKeyMark = 0x11;
constexpr int kEndOfInput = -1;

// A resource file is some kilobytes; the loader reads no more than this of
// one, so that no file (a huge one, /dev/zero, a fifo) can keep it busy.
constexpr size_t kResourceFileLimit = 16 << 20;

// The loader's cursor over the resource text, in memory or read from the
// file as it goes; nothing is ever read at or past `size`.
struct ResourceReader {
  const char* text;
  size_t size;
  size_t position;
  std::FILE* file;  // when set, the text comes from here, `size` its limit
};

int ReadFileCharacter(ResourceReader& reader) {
  if (reader.position >= reader.size) return kEndOfInput;
  int c = std::fgetc(reader.file);
  if (c == EOF) return kEndOfInput;
  ++reader.position;
  // Text-mode reading: a carriage return before a line feed is not data.
  if (c == '\r') {
    int after = std::fgetc(reader.file);
    if (after == '\n') {
      ++reader.position;
      return after;
    }
    if (after != EOF) std::ungetc(after, reader.file);
  }
  return c;
}

int ReadCharacter(ResourceReader& reader) {
  if (reader.file != nullptr) return ReadFileCharacter(reader);
  if (reader.position >= reader.size) return kEndOfInput;
  return static_cast<unsigned char>(reader.text[reader.position++]);
}

// A "skip" that finds the end of the input is not an error: skips carry no
// data, so only a missing field makes a record incomplete.
void SkipCharacter(ResourceReader& reader) {
  ReadCharacter(reader);
}

[[noreturn]] void OutOfMemory() {
  EndWithMessage("Error: Out of Memory\n", 1);
}

template <typename Record>
Record* NewRecord() {
  Record* record = new (std::nothrow) Record();
  if (record == nullptr) OutOfMemory();
  return record;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int16_t ClampTo16Bits(long value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<int16_t>(value);
}

// Decimal conversion of a number field's kept characters: blanks, a sign,
// digits; no digits gives 0. Out-of-range values saturate instead of
// wrapping so a stray long number cannot turn into a small plausible one.
int16_t ConvertNumber(const char* digits, size_t length) {
  size_t i = 0;
  while (i < length && IsBlank(digits[i]))
    ++i;
  bool negative = false;
  if (i < length && (digits[i] == '+' || digits[i] == '-')) {
    negative = digits[i] == '-';
    ++i;
  }
  long value = 0;
  for (; i < length && digits[i] >= '0' && digits[i] <= '9'; ++i) {
    value = value * 10 + (digits[i] - '0');
    if (value > 100000) value = 100000;  // already past every 16-bit value
  }
  return ClampTo16Bits(negative ? -value : value);
}

// Reads one number field through its "|"; false if the input ends first.
// Characters beyond the first 255 are read and dropped.
bool ReadNumberField(ResourceReader& reader, int16_t& value) {
  char kept[kMaxNumberField];
  size_t length = 0;
  for (;;) {
    int c = ReadCharacter(reader);
    if (c == kEndOfInput) return false;
    if (c == '|') break;
    if (length < sizeof kept) kept[length++] = static_cast<char>(c);
  }
  value = ConvertNumber(kept, length);
  return true;
}

static_assert(kMaxTextField < kItemTextSize);

// Adds c to a text field of kMaxTextField characters, dropping what does
// not fit.
void AddToField(char (&field)[kItemTextSize], size_t& length, char c) {
  if (length < kMaxTextField) field[length++] = c;
}

// Reads one text field through its "|" into out (terminated, at most 240
// characters); false if the input ends first. 0x11 X becomes "(Alt X)" and
// ends the stored text.
bool ReadTextField(ResourceReader& reader, char (&out)[kItemTextSize]) {
  size_t length = 0;
  bool commandKeySeen = false;
  bool complete = false;
  while (!complete) {
    int c = ReadCharacter(reader);
    if (c == kEndOfInput) break;
    if (c == '|') {
      complete = true;
    } else if (commandKeySeen) {
      // the command key ended the text: the rest of the field is dropped
    } else if (c == kCommandKeyMark) {
      int key = ReadCharacter(reader);
      if (key == kEndOfInput) break;
      for (const char* part = "(Alt "; *part != '\0'; ++part) {
        AddToField(out, length, *part);
      }
      AddToField(out, length, static_cast<char>(key));
      AddToField(out, length, ')');
      commandKeySeen = true;
    } else {
      AddToField(out, length, static_cast<char>(c));
    }
  }
  out[length] = '\0';
  return complete;
}

bool ReadRectangle(ResourceReader& reader, Rectangle& rect) {
  return ReadNumberField(reader, rect.top) && ReadNumberField(reader, rect.left) &&
         ReadNumberField(reader, rect.bottom) && ReadNumberField(reader, rect.right);
}

// Appends record at the end of the list whose head is head.
template <typename Record>
void Append(Record*& head, Record* record) {
  Record** link = &head;
  while (*link != nullptr)
    link = &(*link)->next;
  *link = record;
}

template <typename Record>
void FreeChain(Record* record) {
  while (record != nullptr) {
    Record* next = record->next;
    delete record;
    record = next;
  }
}

int16_t ClampSide(int16_t side) {
  if (side < 0) return 0;
  return side > kPictureSide ? kPictureSide : side;
}

bool ReadPicture(ResourceReader& reader) {
  Picture* picture = NewRecord<Picture>();
  SkipCharacter(reader);
  if (!ReadNumberField(reader, picture->number) || !ReadRectangle(reader, picture->frame)) {
    delete picture;
    return false;
  }
  SkipCharacter(reader);
  // Rows and columns past the grid are read so the file stays in step.
  const int rows = picture->frame.bottom;
  const int columns = picture->frame.right;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      int c = ReadCharacter(reader);
      if (c == kEndOfInput) {
        delete picture;
        return false;
      }
      if (x < kPictureSide && y < kPictureSide) {
        picture->grid[x * kPictureSide + y] = static_cast<char>(c);
      }
    }
    SkipCharacter(reader);
  }
  picture->frame.bottom = ClampSide(picture->frame.bottom);
  picture->frame.right = ClampSide(picture->frame.right);
  Append(resources.headPicture, picture);
  return true;
}

bool ReadWindow(ResourceReader& reader) {
  Window* window = NewRecord<Window>();
  char title[kItemTextSize];
  SkipCharacter(reader);
  if (!ReadNumberField(reader, window->number) || !ReadRectangle(reader, window->bounds) ||
      !ReadTextField(reader, title)) {
    delete window;
    return false;
  }
  window->kind = 4;
  window->visible = 0;
  CopyText(window->title, title);
  Append(resources.headWindow, window);
  return true;
}

bool ReadDialog(ResourceReader& reader) {
  DlogRecord* dialog = NewRecord<DlogRecord>();
  char title[kItemTextSize];
  SkipCharacter(reader);
  if (!ReadNumberField(reader, dialog->number) || !ReadNumberField(reader, dialog->kind) ||
      !ReadNumberField(reader, dialog->itemListId) || !ReadRectangle(reader, dialog->bounds) ||
      !ReadTextField(reader, title)) {
    delete dialog;
    return false;
  }
  dialog->visible = 0;
  CopyText(dialog->title, title);
  Append(resources.headDialog, dialog);
  return true;
}

bool ReadItemList(ResourceReader& reader) {
  ItemList* list = NewRecord<ItemList>();
  SkipCharacter(reader);
  int16_t count = 0;
  if (!ReadNumberField(reader, list->id) || !ReadNumberField(reader, count)) {
    delete list;
    return false;
  }
  if (count < 0) count = 0;
  DialogItem** link = &list->items;
  for (int i = 0; i < count; ++i) {
    DialogItem* item = NewRecord<DialogItem>();
    *link = item;
    link = &item->next;
    SkipCharacter(reader);
    if (!ReadNumberField(reader, item->kind) || !ReadRectangle(reader, item->rect) ||
        !ReadTextField(reader, item->text)) {
      FreeChain(list->items);
      delete list;
      return false;
    }
    item->value = 0;
  }
  list->count = count;
  Append(resources.headDITL, list);
  return true;
}

bool ReadMenu(ResourceReader& reader) {
  Menu* menu = NewRecord<Menu>();
  char field[kItemTextSize];
  int16_t count = 0;
  SkipCharacter(reader);
  if (!ReadNumberField(reader, menu->menuId) || !ReadNumberField(reader, count) ||
      !ReadTextField(reader, field)) {
    delete menu;
    return false;
  }
  CopyText(menu->title, field);
  SkipCharacter(reader);
  if (count < 0) count = 0;
  MenuItem** link = &menu->items;
  int16_t made = 0;
  size_t longest = 0;
  for (int i = 0; i < count; ++i) {
    SkipCharacter(reader);
    bool complete = ReadTextField(reader, field);
    int command = complete ? ReadCharacter(reader) : kEndOfInput;
    if (command == kEndOfInput) {
      FreeChain(menu->items);
      delete menu;
      return false;
    }
    SkipCharacter(reader);
    SkipCharacter(reader);
    if (field[0] == '\0') continue;  // an empty line is no item
    MenuItem* item = NewRecord<MenuItem>();
    size_t length = CopyText(item->text, field);
    if (length > longest) longest = length;
    item->checked = 0;
    item->enabled = 1;
    item->commandCharacter = static_cast<char>(command);
    *link = item;
    link = &item->next;
    ++made;
  }
  menu->titleRect = Rectangle{-1, -1, -1, -1};
  menu->itemCount = made;
  menu->pullDown.top = 20;
  menu->pullDown.left = 0;
  menu->pullDown.bottom = ClampTo16Bits(20L + made * (text.lineHeight + 2L));
  menu->pullDown.right = ClampTo16Bits(25L + static_cast<long>(longest) * text.charWidth);
  Append(resources.headMenu, menu);
  return true;
}

bool ReadMenuBar(ResourceReader& reader) {
  int16_t ids[kMenuBarEntries] = {};
  int16_t count = 0;
  SkipCharacter(reader);
  if (!ReadNumberField(reader, count)) return false;
  for (int i = 0; i < count; ++i) {
    int16_t id = 0;
    if (!ReadNumberField(reader, id)) return false;
    if (i < kMenuBarEntries - 1) ids[i] = id;  // the last entry stays 0
  }
  std::memcpy(resources.menuBarIDs, ids, sizeof ids);
  return true;
}

enum class ResourceType { kNone, kPicture, kWindow, kDialog, kItemList, kMenu, kMenuBar };

// Reads the next piece between resources: up to four characters, ending
// early after a line end. False when nothing is left.
bool ReadPiece(ResourceReader& reader, ResourceType& type) {
  char piece[4];
  size_t length = 0;
  while (length < sizeof piece) {
    int c = ReadCharacter(reader);
    if (c == kEndOfInput) break;
    piece[length++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  if (length == 0) return false;
  type = ResourceType::kNone;
  if (length != sizeof piece) return true;
  static const struct {
    const char* name;
    ResourceType type;
  } kTypes[] = {{"PICT", ResourceType::kPicture}, {"WIND", ResourceType::kWindow},
                {"DLOG", ResourceType::kDialog},  {"DITL", ResourceType::kItemList},
                {"MENU", ResourceType::kMenu},    {"MBAR", ResourceType::kMenuBar}};
  for (const auto& known : kTypes) {
    if (std::memcmp(piece, known.name, sizeof piece) == 0) type = known.type;
  }
  return true;
}

bool ReadResource(ResourceReader& reader, ResourceType type) {
  switch (type) {
    case ResourceType::kPicture:
      return ReadPicture(reader);
    case ResourceType::kWindow:
      return ReadWindow(reader);
    case ResourceType::kDialog:
      return ReadDialog(reader);
    case ResourceType::kItemList:
      return ReadItemList(reader);
    case ResourceType::kMenu:
      return ReadMenu(reader);
    case ResourceType::kMenuBar:
      return ReadMenuBar(reader);
    case ResourceType::kNone:
      break;
  }
  return true;
}

}  // namespace

void ResetResources() {
  for (ItemList* list = resources.headDITL; list != nullptr; list = list->next) {
    FreeChain(list->items);
  }
  for (Menu* menu = resources.headMenu; menu != nullptr; menu = menu->next) {
    FreeChain(menu->items);
  }
  FreeChain(resources.headPicture);
  FreeChain(resources.headWindow);
  FreeChain(resources.headDialog);
  FreeChain(resources.headDITL);
  FreeChain(resources.headMenu);
  resources = ResourceState{};
}

namespace {

void LoadResources(ResourceReader& reader) {
  ResourceType type = ResourceType::kNone;
  while (ReadPiece(reader, type)) {
    // A resource cut short by the end of the input ends the loading.
    if (!ReadResource(reader, type)) return;
  }
}

}  // namespace

void LoadResourceText(const char* resourceText, size_t size) {
  ResourceReader reader{resourceText, resourceText == nullptr ? 0 : size, 0, nullptr};
  LoadResources(reader);
}

void LoadResourceFile() {
  LoadResourceFileFrom("XResource");
}

void LoadResourceFileFrom(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) EndWithMessage("Error: File not found\n", 1);
  // Read as it goes: past the limit the file counts as ended there.
  ResourceReader reader{nullptr, kResourceFileLimit, 0, file};
  LoadResources(reader);
  std::fclose(file);
  // Nothing of the file is on the screen yet.
  windowManager.frontWindow = nullptr;
  windowManager.previousFrontWindow = nullptr;
  windowManager.stackCount = 0;
}
