/*
 * Turns what a user would name (a menu title, an item's text) into script steps with screen
 * coordinates, by walking the linked lists in resources. The number found by a text search feeds
 * the arithmetic or lookup that gives the spot, and PressAt, MoveTo and ReleaseAt make steps of
 * it. A name that is not found records a test failure without stopping the test, so each search
 * still returns a value. Resources must be loaded before any of the searches run.
 */
#include "tests/support/user_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/input_steps.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/dialogs/dialog_manager.h"

namespace {

// Rows of a pull-down: lineHeight 12 and 2 between.
constexpr int kMenuRow = 14;

bool BeginsWith(const char* text, const char* start) {
  while (*text == ' ')
    ++text;
  return std::strncmp(text, start, std::strlen(start)) == 0;
}

}  // namespace

const Menu& MenuTitled(const char* title) {
  for (const Menu* m = resources.headMenu; m != nullptr; m = m->next) {
    if (std::strcmp(m->title, title) == 0) return *m;
  }
  // ADD_FAILURE does not leave the function, so a menu must still be returned; the line after it
  // needs at least one loaded menu.
  ADD_FAILURE() << "no menu titled \"" << title << "\"";
  return *resources.headMenu;
}

int MenuItemNumber(const Menu& menu, const char* text) {
  int number = 1;
  for (const MenuItem* item = menu.items; item != nullptr; item = item->next, ++number) {
    if (BeginsWith(item->text, text)) return number;
  }
  ADD_FAILURE() << "no item \"" << text << "\" in the " << menu.title << " menu";
  return 0;
}

std::vector<ScriptStep> ChooseFromMenu(const char* title, const char* item, uint32_t at) {
  const Menu& menu = MenuTitled(title);
  const int number = MenuItemNumber(menu, item);
  const int titleH = (menu.titleRect.left + menu.titleRect.right) / 2;
  const int h = menu.pullDown.left + 20;
  // Rows count from 0 here: item 3 lies at top + 2 * 14 + 6 = top + 34, inside its row.
  const int v = menu.pullDown.top + (number - 1) * kMenuRow + 6;
  return {PressAt(at, titleH, 10), MoveTo(at + 5, h, v), ReleaseAt(at + 9, h, v)};
}

int DialogItemNumber(DlogRecord* dialog, const char* text) {
  for (const ItemList* list = resources.headDITL; list != nullptr; list = list->next) {
    if (list->id != dialog->itemListId) continue;
    int number = 1;
    // The walk ends at the list's count even if the chain of items goes on.
    for (const DialogItem* item = list->items; item != nullptr && number <= list->count;
         item = item->next, ++number) {
      if (std::strcmp(item->text, text) == 0) return number;
    }
    break;
  }
  ADD_FAILURE() << "no item \"" << text << "\" in dialog " << dialog->number;
  return 0;
}

ScreenSpot DialogItemSpot(DlogRecord* dialog, int item, bool whenOpen) {
  // CentreDialog moves the record's bounds; they are put back below, so asking for a spot leaves
  // the dialog where it was.
  const Rectangle saved = dialog->bounds;
  if (whenOpen) CentreDialog(dialog);
  Rectangle rect{};
  LookUpDialogItem(dialog, item, nullptr, nullptr, &rect);
  ScreenSpot spot{dialog->bounds.left + (rect.left + rect.right) / 2,
                  dialog->bounds.top + (rect.top + rect.bottom) / 2};
  dialog->bounds = saved;
  return spot;
}

ScreenSpot DialogItemSpot(DlogRecord* dialog, const char* text, bool whenOpen) {
  return DialogItemSpot(dialog, DialogItemNumber(dialog, text), whenOpen);
}

std::vector<ScriptStep> ClickOn(ScreenSpot spot, uint32_t at) {
  return {PressAt(at, spot.h, spot.v), ReleaseAt(at + 1, spot.h, spot.v)};
}
