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

MenuChoice TrackMenuBar(int h, int) {
  Menu* menu = nullptr;
  for (Menu* m = resources.headMenu; m != nullptr; m = m->next) {
    if (m->titleRect.left <= h && h <= m->titleRect.right) {
      menu = m;
      break;
    }
  }
  if (menu == nullptr) return 0;
  HideMouseCursor();
  Rectangle& pull = menu->pullDown;
  pull.right = static_cast<int16_t>(pull.left + LongestItemText(*menu) * text.charWidth + 25);
  SavedImage* under = SaveScreenArea(pull.left, pull.top, pull.right, pull.bottom);
  SelectColor(kMenuColor);
  DrawRectangle(kShapeFilled, pull.left, pull.top, pull.right, pull.bottom);
  SelectColor(kOutlineColor);
  DrawRectangle(kShapeOutline, pull.left, pull.top, pull.right, pull.bottom);
  DrawItems(*menu);

  int current = -1;
  int highlighted = -1;
  SavedImage* highlight = nullptr;
  int16_t x = 0, y = 0;
  while (ReadMouse(x, y) != 0) {
    int at = ItemAt(*menu, x, y);
    if (at == -2) continue;
    current = at;
    if (highlight != nullptr && highlighted != current) {
      RestoreImage(pull.left, pull.top + highlighted * RowPitch(), *highlight, kRestoreAsSaved);
      ReleaseScreenArea(highlight);
      highlight = nullptr;
      highlighted = -1;
    }
    // A disabled item cannot be chosen, so it never looks as if it could.
    const MenuItem* under = ItemAtIndex(*menu, current);
    if (under != nullptr && under->enabled && highlighted != current) {
      int top = pull.top + current * RowPitch();
      highlight = SaveScreenArea(pull.left, top, pull.right, top + text.lineHeight);
      if (highlight != nullptr) {
        RestoreImage(pull.left, top, *highlight, kRestoreInverted);
        highlighted = current;
      }
    }
  }
  ReleaseScreenArea(highlight);
  HideMouseCursor();
  if (under != nullptr) {
    RestoreImage(pull.left, pull.top, *under, kRestoreAsSaved);
    ReleaseScreenArea(under);
  } else {
    SelectColor(kDesktopColor);
    DrawRectangle(kShapeFilled, pull.left, pull.top, pull.right, pull.bottom);
    WindowHead area{};
    area.bounds = pull;
    RedrawWindowsBehind(area);
  }
  ShowMouseCursor();
  const MenuItem* item = ItemAtIndex(*menu, current);
  if (item == nullptr || !item->enabled) return 0;
  return MakeMenuChoice(menu->menuId, current + 1);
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
