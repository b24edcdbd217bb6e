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

// Row numbers are 32-bit: a file dialog lists up to 100,000 entries.
struct ListRecord {
  Rectangle view;  // the rows' area in the window's local coordinates
  int32_t rowCount;
  ListRow* rows;
  ListRow* lastRow;         // so that appending does not walk the chain
  int32_t topRow;           // first visible row, from 1
  int32_t bottomRow;        // last visible row position
  float thumb;              // 0.0 .. 1.0; -1.0 while every row fits
  SavedImage* savedPixels;  // the selection bar before it was inverted
  Rectangle selectionBar;   // screen coordinates of the inverted row
  int32_t selectedRow;      // -1 when none
  int32_t selectedColumn;   // always -1
  WindowHead* window;       // the window the list is drawn in
  ListRow* cursorRow;       // the row found last and its number, where the next
  int32_t cursorNumber;     // search starts when it lies further down; 0 when none
};

// A list handle: the slot holding the list.
using ListHandle = ListRecord**;

struct ListCell {
  int32_t row;
  int32_t column;  // ignored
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
// Handles a click at a local point: selects a row (true) or scrolls
// (false); a press on the thumb drags it while the button is held.
bool ListClick(Point point, int modifiers, ListHandle list);
// Moves the selection by an extended key (up, down, page up, page down,
// home, end) and scrolls it into view; false for any other key.
bool ListKey(int scanCode, ListHandle list);
// Scrolls by turns of the mouse wheel, three rows a turn; turns away from
// the user (positive) scroll up.
void ListWheel(int turns, ListHandle list);
// Scrolls the least that shows row.
void ScrollListToRow(int row, ListHandle list);
void ScrollListUp(ListHandle list, int rows);
void ScrollListDown(ListHandle list, int rows);
// Repaints the rows, the selection and the scroll bar.
void RedrawList(ListHandle list);
// Track and thumb of the scroll bar.
void DrawListScrollBar(ListHandle list);
// Frame and arrow boxes of the scroll bar.
void DrawListScrollArrows(ListHandle list);
// How wide a row's text may be in a list made in item of dialog; a longer
// text is shown shortened with "...".
int ListRowTextWidth(DlogRecord* dialog, int item);
// A list in a dialog's item: the item's rectangle without the scroll bar.
void NewListInItem(DlogRecord* dialog, int item, ListHandle* list);
// Adds a row with text and draws it; returns its number.
int AppendListRow(const char* rowText, ListHandle list);
// Selects row number (0 is taken as 1).
void SelectListRow(int number, ListHandle list);
