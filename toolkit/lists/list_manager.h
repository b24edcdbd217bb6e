// The list manager: scrolling one-column lists of one-line texts inside a
// dialog, with a vertical scroll bar to the right and one selected row.
// Lists live in a table of 100 slots and are referred to by slot.
#pragma once

#include <cstdint>

#include "toolkit/graphics/port.h"
#include "toolkit/windows/resources.h"

inline constexpr int kListSlots = 100;
inline constexpr int kRowTextSize = 80;  // 79 characters and the terminator
inline constexpr int kScrollBarWidth = 15;

struct ListRow {
  char text[kRowTextSize];
  ListRow* next;
};

struct SavedImage;

struct ListRecord {
  Rectangle view;  // the rows' area in the window's local coordinates
  int16_t rowCount;
  ListRow* rows;
  int16_t topRow;           // first visible row, from 1
  int16_t bottomRow;        // last visible row position
  float thumb;              // 0.0 .. 1.0; -1.0 while every row fits
  SavedImage* savedPixels;  // the selection bar before it was inverted
  Rectangle selectionBar;   // screen coordinates of the inverted row
  int16_t selectedRow;      // -1 when none
  int16_t selectedColumn;   // always -1
  WindowHead* window;       // the window the list is drawn in
};

// A list handle: the slot holding the list.
using ListHandle = ListRecord**;

struct ListCell {
  int16_t row;
  int16_t column;  // ignored
};

struct ListManagerState {
  ListRecord* listTable[kListSlots];
  ListHandle lastList;
};

extern ListManagerState listManager;

// Frees every list and empties the table.
void ResetListManager();

// A new empty list with view in the current port (the list's window).
ListHandle LNew(const Rectangle& view, WindowHead* window);
// Frees the list and its rows and empties its slot; none does nothing.
void DisposeList(ListHandle list);
// Appends one empty row; returns the new row count.
int LAddRow(ListHandle list);
// Removes row number and closes the gap.
void LDelRow(int number, ListHandle list);
// Puts text into the cell's row.
void LSetCell(const char* cellText, ListCell cell, ListHandle list);
// Copies the cell's row text into destination (kRowTextSize bytes).
void LGetCell(char* destination, ListCell cell, ListHandle list);
// Draws the cell's row if it is visible.
void LDraw(ListCell cell, ListHandle list);
// Selects (and inverts) a visible row; a false flag does nothing.
void SelectListCell(bool select, ListCell cell, ListHandle list);
// The selected row - 1: 0 for the first row, -2 when none.
int GetListSelection(ListHandle list);
// Handles a click at a local point: selects a row (true) or scrolls (false).
bool ListClick(Point point, int modifiers, ListHandle list);
void ScrollListUp(ListHandle list, int rows);
void ScrollListDown(ListHandle list, int rows);
// Repaints the rows, the selection and the scroll bar.
void RedrawList(ListHandle list);
// Track and thumb of the scroll bar.
void DrawListScrollBar(ListHandle list);
// Frame and arrow boxes of the scroll bar.
void DrawListScrollArrows(ListHandle list);
// A list in a dialog's item: the item's rectangle without the scroll bar.
void NewListInItem(DlogRecord* dialog, int item, ListHandle* list);
// Adds a row with text and draws it; returns its number.
int AppendListRow(const char* rowText, ListHandle list);
// Selects row number (0 is taken as 1).
void SelectListRow(int number, ListHandle list);
