// Sections: lookups, the bar, tracking, command keys, item state.
#include "toolkit/menus/menu_manager.h"

#include <algorithm>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/fatal.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/window_manager.h"

namespace {

int RowPitch() {
  return text.lineHeight + 2;
}

int LongestItemText(const Menu& menu) {
  int longest = 0;
  for (const MenuItem* item = menu.items; item != nullptr; item = item->next) {
    longest = std::max(longest, static_cast<int>(std::strlen(item->text)));
  }
  return longest;
}

// The item list must hold as many items as the menu counts.
void CheckItemCount(const Menu& menu) {
  int count = 0;
  for (const MenuItem* item = menu.items; item != nullptr; item = item->next)
    ++count;
  if (count < menu.itemCount) EndWithMessage("Error: Cannot find Menu string\n", 1);
}

void DrawItems(const Menu& menu) {
  const Rectangle& pull = menu.pullDown;
  int i = 0;
  for (const MenuItem* item = menu.items; item != nullptr && i < menu.itemCount;
       item = item->next, ++i) {
    int y = pull.top + i * RowPitch();
    int x = pull.left + 12;
    int color = item->enabled ? 0 : 8;
    char shown[kMenuTextSize];
    CopyText(shown, item->text);
    Rectangle box{};
    SetRectangle(box, x, y, pull.right + 200, pull.bottom);
    DrawTextBox(shown, box, Rectangle{}, color);
    if (item->checked) {
      SelectColor(color);
      MovePen(x - 10, y + 7);
      DrawLineTo(x - 7, y + 10);
      DrawLineTo(x - 2, y + 2);
    }
  }
  CheckItemCount(menu);
}

// The item whose rows hold y, or -1 (the gap rows belong to no item).
int ItemAt(const Menu& menu, int x, int y) {
  const Rectangle& pull = menu.pullDown;
  if (x < pull.left || x > pull.right || menu.itemCount <= 0) return -2;  // no change
  for (int i = 0; i < menu.itemCount; ++i) {
    int top = pull.top + i * RowPitch();
    if (y >= top && y <= top + text.lineHeight) return i;
  }
  return -1;
}

// The item at index (from 0), or none.
const MenuItem* ItemAtIndex(const Menu& menu, int index) {
  const MenuItem* item = menu.items;
  for (int i = 0; i < index && item != nullptr; ++i)
    item = item->next;
  return index >= 0 ? item : nullptr;
}

}  // namespace

// ---- lookups -----------------------------------------------------------------

Menu* FindMenuByID(int menuId) {
  if (resources.headMenu == nullptr) EndWithMessage("Error: headMenu is null", 1);
  for (Menu* menu = resources.headMenu; menu != nullptr; menu = menu->next) {
    if (menu->menuId == menuId) return menu;
  }
  return nullptr;
}

// ---- the bar -----------------------------------------------------------------

void PaintMenuBar() {
  SelectColor(kMenuColor);
  DrawRectangle(kShapeFilled, 0, 0, 640, kMenuBarHeight);
  int x = 0;
  for (int i = 0; i < kMenuBarEntries && resources.menuBarIDs[i] != 0; ++i) {
    Menu* menu = nullptr;
    for (Menu* m = resources.headMenu; m != nullptr; m = m->next) {
      if (m->menuId == resources.menuBarIDs[i]) {
        menu = m;
        break;
      }
    }
    if (menu == nullptr) EndWithMessage("Error: Menu Bar menu doesn't exist\n", 1);
    int length = static_cast<int>(std::strlen(menu->title));
    SetRectangle(menu->titleRect, x, 0, x + length * text.charWidth + 15, kMenuBarHeight);
    x = menu->titleRect.right;
    int shift = menu->titleRect.left + 4;
    menu->pullDown.left = static_cast<int16_t>(shift);
    menu->pullDown.right = static_cast<int16_t>(menu->pullDown.right + shift);
    if (std::strcmp(menu->title, "Apple") == 0) {
      DrawPictureScreen(kApplePicture, 8, 1, 26, 19);
    } else {
      char shown[kMenuTextSize];
      CopyText(shown, menu->title);
      Rectangle box{};
      SetRectangle(box, menu->titleRect.left + 4, 4, menu->titleRect.right, kMenuBarHeight);
      DrawTextBox(shown, box, Rectangle{}, kOutlineColor);
    }
  }
}

// ---- tracking ----------------------------------------------------------------

namespace {

// The menu whose title holds h, in resource-file order, or none.
Menu* MenuAtBar(int h) {
  for (Menu* m = resources.headMenu; m != nullptr; m = m->next) {
    if (m->titleRect.left <= h && h <= m->titleRect.right) return m;
  }
  return nullptr;
}

// A pulled-down menu: what lay under it, its title lit, its lit item.
struct PulledDown {
  Menu* menu;
  SavedImage* under;       // the screen under the pull-down, or none
  SavedImage* titleUnder;  // the title before it was lit, or none
  SavedImage* highlight;   // the lit item's strip before it was lit, or none
  int highlighted;         // that item's index, -1 when none
  int current;             // the item under the pointer, -1 when none
};

// Rows of the title that are lit: the bar's, without the pull-down's top
// row and the next title's first column.
void TitleBox(const Menu& menu, int& left, int& right) {
  left = menu.titleRect.left;
  right = menu.titleRect.right - 1;
}

void PullDown(PulledDown& shown, Menu* menu) {
  shown = PulledDown{menu, nullptr, nullptr, nullptr, -1, -1};
  HideMouseCursor();
  int left = 0, right = 0;
  TitleBox(*menu, left, right);
  shown.titleUnder = SaveScreenArea(left, 0, right, kMenuBarHeight - 1);
  if (shown.titleUnder != nullptr) RestoreImage(left, 0, *shown.titleUnder, kRestoreInverted);
  Rectangle& pull = menu->pullDown;
  pull.right = static_cast<int16_t>(pull.left + LongestItemText(*menu) * text.charWidth + 25);
  shown.under = SaveScreenArea(pull.left, pull.top, pull.right, pull.bottom);
  SelectColor(kMenuColor);
  DrawRectangle(kShapeFilled, pull.left, pull.top, pull.right, pull.bottom);
  SelectColor(kOutlineColor);
  DrawRectangle(kShapeOutline, pull.left, pull.top, pull.right, pull.bottom);
  DrawItems(*menu);
}

void Unlight(PulledDown& shown) {
  if (shown.highlight == nullptr) return;
  const Rectangle& pull = shown.menu->pullDown;
  RestoreImage(pull.left, pull.top + shown.highlighted * RowPitch(), *shown.highlight,
               kRestoreAsSaved);
  ReleaseScreenArea(shown.highlight);
  shown.highlight = nullptr;
  shown.highlighted = -1;
}

void TakeUp(PulledDown& shown) {
  // The lit strip lies inside the pull-down, which is put back whole.
  ReleaseScreenArea(shown.highlight);
  shown.highlight = nullptr;
  HideMouseCursor();
  const Rectangle& pull = shown.menu->pullDown;
  if (shown.under != nullptr) {
    RestoreImage(pull.left, pull.top, *shown.under, kRestoreAsSaved);
    ReleaseScreenArea(shown.under);
    shown.under = nullptr;
  } else {
    SelectColor(kDesktopColor);
    DrawRectangle(kShapeFilled, pull.left, pull.top, pull.right, pull.bottom);
    WindowHead area{};
    area.bounds = pull;
    RedrawWindowsBehind(area);
  }
  if (shown.titleUnder != nullptr) {
    RestoreImage(shown.menu->titleRect.left, 0, *shown.titleUnder, kRestoreAsSaved);
    ReleaseScreenArea(shown.titleUnder);
    shown.titleUnder = nullptr;
  }
  ShowMouseCursor();
}

// The pointer at (x, y): over another title of the bar, that menu comes
// down instead, and on the bar no item is current; over the pull-down, the
// item under it lights up.
void Follow(PulledDown& shown, int x, int y) {
  if (y < kMenuBarHeight) {
    Menu* other = MenuAtBar(x);
    if (other != nullptr && other != shown.menu) {
      TakeUp(shown);
      PullDown(shown, other);
    }
    shown.current = -1;
    Unlight(shown);
    return;
  }
  int at = ItemAt(*shown.menu, x, y);
  if (at == -2) return;
  shown.current = at;
  if (shown.highlighted != shown.current) Unlight(shown);
  // A disabled item cannot be chosen, so it never looks as if it could.
  const MenuItem* under = ItemAtIndex(*shown.menu, shown.current);
  if (under != nullptr && under->enabled && shown.highlighted != shown.current) {
    const Rectangle& pull = shown.menu->pullDown;
    int top = pull.top + shown.current * RowPitch();
    shown.highlight = SaveScreenArea(pull.left, top, pull.right, top + text.lineHeight);
    if (shown.highlight != nullptr) {
      RestoreImage(pull.left, top, *shown.highlight, kRestoreInverted);
      shown.highlighted = shown.current;
    }
  }
}

MenuChoice ChoiceOf(const PulledDown& shown) {
  const MenuItem* item = ItemAtIndex(*shown.menu, shown.current);
  if (item == nullptr || !item->enabled) return 0;
  return MakeMenuChoice(shown.menu->menuId, shown.current + 1);
}

// True when Escape was typed; other keys are dropped while a menu is open.
bool EscapeTyped() {
  bool escape = false;
  while (KeyWaiting()) {
    int code = ReadKeyCode();
    if (code == 0) {
      ReadKeyCode();
    } else if (code == kKeyEscape) {
      escape = true;
    }
  }
  return escape;
}

}  // namespace

// A held press tracks until the release. A press and release on a title
// without leaving the bar (in this window) leaves the menu down: then the pointer lights
// items and moving along the bar changes menus, a press on an item or a
// title tracks as a held one, and Escape or a press anywhere else closes it.
MenuChoice TrackMenuBar(int h, int) {
  Menu* menu = MenuAtBar(h);
  if (menu == nullptr) return 0;
  PulledDown shown{};
  PullDown(shown, menu);
  bool held = true;
  bool leftTheBar = false;
  MenuChoice choice = 0;
  TakeFocusLost();
  for (;;) {
    int16_t x = 0, y = 0;
    bool down = ReadMouse(x, y) != 0;
    // Another window took the focus: the menu goes, nothing chosen.
    if (TakeFocusLost()) break;
    if (held) {
      if (y >= kMenuBarHeight) leftTheBar = true;
      Follow(shown, x, y);
      if (down) continue;
      if (!leftTheBar && y < kMenuBarHeight && MenuAtBar(x) == shown.menu) {
        held = false;  // a click on the title: the menu stays down
        continue;
      }
      choice = ChoiceOf(shown);
      break;
    }
    if (EscapeTyped() || InputEnded()) break;
    if (down) {
      const Rectangle& pull = shown.menu->pullDown;
      bool onMenu = pull.left <= x && x <= pull.right && pull.top <= y && y <= pull.bottom;
      Menu* title = y < kMenuBarHeight ? MenuAtBar(x) : nullptr;
      if (title == shown.menu) break;  // its own title again closes it
      if (!onMenu && title == nullptr) {
        // The press that closes the menu is not one for what lies under it.
        WaitForRelease(20);
        ForgetPress();
        break;
      }
      held = true;
      leftTheBar = onMenu;
      Follow(shown, x, y);
      continue;
    }
    int beforeMenu = shown.menu->menuId, beforeItem = shown.current;
    Follow(shown, x, y);
    if (shown.menu->menuId == beforeMenu && shown.current == beforeItem) WaitForInput(250);
  }
  if (!held) {
    WaitForRelease(20);
    ForgetPress();
  }
  TakeUp(shown);
  return choice;
}

// ---- command keys ------------------------------------------------------------

MenuChoice FindCommandKey(char character) {
  for (Menu* menu = resources.headMenu; menu != nullptr; menu = menu->next) {
    CheckItemCount(*menu);
    MenuChoice found = 0;
    int number = 1;
    for (MenuItem* item = menu->items; item != nullptr; item = item->next, ++number) {
      if (item->commandCharacter == character) found = MakeMenuChoice(menu->menuId, number);
    }
    if (found != 0) return found;
  }
  return 0;
}

// ---- item state --------------------------------------------------------------

MenuItem* FindMenuItem(Menu* menu, int number) {
  if (menu == nullptr || menu->items == nullptr) {
    EndWithMessage("Error: No items under the menu", 1);
  }
  MenuItem* item = menu->items;
  for (int i = 1; i < number && item != nullptr; ++i)
    item = item->next;
  if (item == nullptr) EndWithMessage("Error: Couldn't find the menu item", 1);
  return item;
}

void CopyMenuItemText(Menu* menu, int number, char* itemText) {
  CopyBoundedText(itemText, kMenuTextSize, FindMenuItem(menu, number)->text);
}

void SetMenuItemCheck(Menu* menu, int number, bool checked) {
  FindMenuItem(menu, number)->checked = checked ? 1 : 0;
}

void EnableMenuEntry(Menu* menu, int number) {
  FindMenuItem(menu, number)->enabled = 1;
}

void DisableMenuEntry(Menu* menu, int number) {
  FindMenuItem(menu, number)->enabled = 0;
}
