// The menu manager: the menu bar across the top of the screen, pull-down
// menus tracked while the button is held, check marks and enabled states,
// and the items that command keys stand for.
#pragma once

#include <cstdint>

#include "toolkit/windows/resources.h"

// Menu ID in the low 16 bits, item number (from 1) in the high 16 bits; 0 is nothing.
using MenuChoice = uint32_t;

inline int LowWord(MenuChoice choice) {
  return static_cast<int16_t>(choice & 0xFFFF);
}
inline int HighWord(MenuChoice choice) {
  return static_cast<int16_t>(choice >> 16);
}
inline MenuChoice MakeMenuChoice(int menuId, int item) {
  return (static_cast<uint32_t>(item & 0xFFFF) << 16) | static_cast<uint32_t>(menuId & 0xFFFF);
}

inline constexpr int kMenuBarHeight = 20;
inline constexpr int kApplePicture = 999;

// The first menu with that ID, or none; no menus at all is fatal.
Menu* FindMenuByID(int menuId);
// Lays out and draws the menu bar.
void PaintMenuBar();
// Pulls down the menu under h and tracks the mouse until the release.
MenuChoice TrackMenuBar(int h, int v);
// The item whose command character is character (the later one in a menu,
// the earlier menu in the file).
MenuChoice FindCommandKey(char character);
// Item number of menu (1 or less is the first); a missing item is fatal.
MenuItem* FindMenuItem(Menu* menu, int number);
// Copies the item's text into text (kMenuTextSize bytes).
void CopyMenuItemText(Menu* menu, int number, char* itemText);
// Sets or clears the item's check mark.
void SetMenuItemCheck(Menu* menu, int number, bool checked);
void EnableMenuEntry(Menu* menu, int number);
void DisableMenuEntry(Menu* menu, int number);
