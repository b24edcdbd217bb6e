// The resource file "XResource" and the records built from it: pictures,
// windows, dialogs, item lists, menus and the menu bar. Records are built
// once, kept in file order on one list per type, and looked up by number,
// the first match winning.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/graphics/port.h"

inline constexpr int kPictureSide = 80;      // a picture holds at most 80 x 80 cells
inline constexpr int kItemTextSize = 241;    // 240 characters and the terminator
inline constexpr int kMenuTextSize = 40;     // 39 characters and the terminator
inline constexpr int kMenuBarEntries = 10;   // at most 9 menus and the 0 that ends the list
inline constexpr int kMaxNumberField = 255;  // characters of a number field
inline constexpr int kMaxTextField = 240;    // characters kept of a text field

// Item kinds of dialog items.
inline constexpr int16_t kShadedText = 0;
inline constexpr int16_t kPlainText = 1;
inline constexpr int16_t kEditField = 2;
inline constexpr int16_t kFramedText = 3;
inline constexpr int16_t kPushButton = 4;    // and 5
inline constexpr int16_t kCheckBox = 6;      // and 7
inline constexpr int16_t kRadioButton = 8;   // and 9
inline constexpr int16_t kPictureItem = 10;  // and 11
inline constexpr int16_t kBlankItem = 12;

struct Picture {
  int16_t number;
  Rectangle frame;                         // bottom rows of right cells; top and left 0 in practice
  char grid[kPictureSide * kPictureSide];  // cell of row y, column x at x * 80 + y
  Picture* next;
};

// One WIND resource; the head is shared with dialogs.
struct Window : WindowHead {
  Window* next;
};

struct DialogItem {
  int16_t kind;
  Rectangle rect;            // relative to the dialog's top-left corner
  uint8_t value;             // check box and radio button state
  char text[kItemTextSize];  // label, field contents or picture number
  int16_t editLimit;         // edit field: most characters the editor lets it hold; 0: 79
  DialogItem* next;
};

struct ItemList {
  int16_t id;
  int16_t count;  // as read
  DialogItem* items;
  ItemList* next;
};

// One DLOG resource; the head is shared with windows.
struct DlogRecord : WindowHead {
  int16_t itemListId;
  int16_t activeField;  // the edit field typing goes to in the modal loop; 0: none
  DlogRecord* next;
};

struct MenuItem {
  char text[kMenuTextSize];  // a command key shows as "(Alt X)" at its end
  uint8_t checked;
  uint8_t enabled;
  char commandCharacter;
  MenuItem* next;
};

struct Menu {
  int16_t menuId;
  Rectangle titleRect;  // -1s until the menu bar is laid out
  int16_t itemCount;
  Rectangle pullDown;  // screen rectangle of the pulled-down menu
  char title[kMenuTextSize];
  MenuItem* items;
  Menu* next;
};

struct ResourceState {
  Picture* headPicture;
  Window* headWindow;
  DlogRecord* headDialog;
  ItemList* headDITL;
  Menu* headMenu;
  int16_t menuBarIDs[kMenuBarEntries];  // 0 ends the list
};

extern ResourceState resources;

// Frees every record: the state before loading.
void ResetResources();

// Reads "XResource" from the current folder as it goes, at most 16 MiB of
// it (past that the file counts as ended there), keeping no more of a field
// than its record holds; a missing file prints "Error: File not found\n"
// and ends the process with status 1.
void LoadResourceFile();
// The same for the resource file at path, for tools and tests that run
// from another folder.
void LoadResourceFileFrom(const char* path);

// Reads resources from text of the given size, line ends already LF (the
// loader's own work on text in memory, for tools and tests).
void LoadResourceText(const char* resourceText, size_t size);
