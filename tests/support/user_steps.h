// A user's steps named as the user sees them: a menu item by the menu's
// title and the item's text, a dialog item by its text. Built from the
// loaded resources, so a scenario reads as the steps it takes and fails
// plainly when the thing it names is not there.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/input_script.h"
#include "toolkit/windows/resources.h"

struct ScreenSpot {
  int h, v;
};

// The menu whose title is title; fails the test when there is none.
const Menu& MenuTitled(const char* title);
// The number (from 1) of the menu's item whose text, after its leading
// blank, begins with text; 0, with a failure, when there is none.
int MenuItemNumber(const Menu& menu, const char* text);
// Press on the menu's title at time at, move onto the item, let go there.
std::vector<ScriptStep> ChooseFromMenu(const char* title, const char* item, uint32_t at);

// The number of the dialog's first item whose text is text; 0, with a
// failure, when there is none.
int DialogItemNumber(DlogRecord* dialog, const char* text);
// The middle of item of dialog where it stands now, or, with whenOpen,
// where it will stand once the dialog is opened (centred).
ScreenSpot DialogItemSpot(DlogRecord* dialog, int item, bool whenOpen = false);
// The same for the dialog's first item whose text is text ("OK").
ScreenSpot DialogItemSpot(DlogRecord* dialog, const char* text, bool whenOpen = false);
// A press and release in the middle of the spot at times at and at + 1:
// the one click of every scenario.
std::vector<ScriptStep> ClickOn(ScreenSpot spot, uint32_t at);
