// Sections: table, rows, drawing, selection, clicks and scrolling, dialogs.
#include "toolkit/lists/list_manager.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/bounded_text.h"
#include "platform/fatal.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/window_manager.h"

// Keeps lists of text rows in windows: stores and draws the rows, and turns clicks, keys and wheel
// turns into scrolling and a single selection. A ListHandle is the address of a slot in
// listManager's table. NewListInItem creates a list in a dialog item and AppendListRow fills it;
// input then reaches the scroll routines, which move topRow and bottomRow together and repaint
// through RedrawList. Rows count from 1, and a thumb of -1 marks a list that has not outgrown its
// view and does not scroll. The selection bar inverts the screen, so the pixels beneath it are
// kept in the record.
ListManagerState listManager;

namespace {

// Null both for no handle and for a handle whose slot DisposeList has emptied, so one test in the
// caller covers both.
ListRecord* RecordOf(ListHandle list) {
  return list != nullptr ? *list : nullptr;
}

// Drawing walks down the visible rows one after the other: the search
// starts from the row found last when that lies above.
ListRow* RowAt(ListRecord& record, int number) {
  if (number < 1 || number > record.rowCount) return nullptr;
  // The last row needs no walk, which keeps filling a long list cheap: LSetCell and LDraw ask for
  // the row just added.
  if (number == record.rowCount) return record.lastRow;
  ListRow* row = record.rows;
  int at = 1;
  // Links run forward only, so the remembered row helps only at or before the wanted one. With row
  // 40 remembered, row 41 is one step away, while row 39 is reached from the first row again.
  if (record.cursorRow != nullptr && record.cursorNumber <= number) {
    row = record.cursorRow;
    at = record.cursorNumber;
  }
  for (; at < number && row != nullptr; ++at)
    row = row->next;
  record.cursorRow = row;
  record.cursorNumber = row != nullptr ? number : 0;
  return row;
}

// The chain changed: the remembered row may be gone.
void ForgetCursor(ListRecord& record) {
  record.cursorRow = nullptr;
  record.cursorNumber = 0;
}

// Flushed at once, so the message is out even if the program stops soon after.
void Say(const char* message) {
  std::fputs(message, stdout);
  std::fflush(stdout);
}

int RowHeight() {
  return text.lineHeight;
}

// The list's frame is the view shrunk by one pixel; rows, their texts and
// the selection bar all stay inside it, from this far below the view's top.
constexpr int kFirstRowOffset = 2;

// The row positions that fit wholly inside the frame.
int VisibleRows(const Rectangle& view) {
  // A view 100 high with rows of 16 gives (100 - 4) / 16 = 6 rows; the part of a row left over is
  // not used.
  return (view.bottom - view.top - 2 * kFirstRowOffset) / RowHeight();
}

// Top of visible row position `position` (0 for the first), window coordinates.
int RowTop(const ListRecord& record, int position) {
  return record.view.top + kFirstRowOffset + position * RowHeight();
}

// The pointer is cleared with the release so that a later selection cannot restore pixels that are
// gone.
void DropSavedPixels(ListRecord& record) {
  ReleaseScreenArea(record.savedPixels);
  record.savedPixels = nullptr;
}

// Top row of the scroll bar's thumb, in the window's coordinates.
int ThumbTop(const ListRecord& record) {
  const Rectangle& v = record.view;
  // The thumb fraction 0 to 1 is spread over the track between the arrow boxes. In a view from 0
  // to 200, thumb 0 gives 16 and 0.5 gives 93; thumb 1 gives 171, which is past 170 and so becomes
  // 169, keeping the 15-pixel thumb above the lower arrow.
  int top = static_cast<int>(static_cast<float>(v.bottom - v.top - 45) * record.thumb) + v.top + 16;
  return top > v.bottom - 30 ? v.bottom - 31 : top;
}

// Local coordinates of the list's window, as the window's own origin.
void UseListWindow(const ListRecord& record) {
  SetCurrentPort(record.window);
}

}  // namespace

// ---- table -------------------------------------------------------------------

void ResetListManager() {
  for (ListRecord*& slot : listManager.listTable) {
    if (slot == nullptr) continue;
    // The slot's own address is the handle, so this frees the record and its rows before the table
    // is overwritten below.
    DisposeList(&slot);
  }
  listManager = ListManagerState{};
}

// The current port must already be that of window: the bar's left and right are stored in screen
// coordinates taken from port.portBounds. The record belongs to the table until DisposeList frees
// it.
ListHandle LNew(const Rectangle& view, WindowHead* window) {
  ListHandle handle = nullptr;
  for (ListRecord*& slot : listManager.listTable) {
    if (slot == nullptr) {
      handle = &slot;
      break;
    }
  }
  // Every slot taken: the program never holds more than one list, so this is a leak.
  if (handle == nullptr) EndWithMessage("Error: Out of Memory - LNew\n", 1);
  ListRecord* record = new (std::nothrow) ListRecord{};
  if (record == nullptr) EndWithMessage("Error: Out of Memory - LNew\n", 1);
  record->view = view;
  record->topRow = 1;
  // Row positions, not rows present: in a short list bottomRow is greater than rowCount, so loops
  // over the visible rows must test both.
  record->bottomRow = VisibleRows(view);
  record->thumb = -1.0f;
  record->selectionBar.left = static_cast<int16_t>(view.left + port.portBounds.left + 2);
  record->selectionBar.right = static_cast<int16_t>(view.right + port.portBounds.left - 2);
  // No row selected yet; GetListSelection turns this into -2.
  record->selectedRow = -1;
  record->selectedColumn = -1;
  record->window = window;
  *handle = record;
  listManager.lastList = handle;
  return handle;
}

// Frees rows, saved pixels and record but draws nothing. The slot can be given out again by LNew,
// so a caller should clear its own copy of the handle, as CloseFileDialog does.
void DisposeList(ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr) return;
  for (ListRow* row = record->rows; row != nullptr;) {
    // Read before the delete, since the link lies inside the row being freed.
    ListRow* next = row->next;
    delete row;
    row = next;
  }
  DropSavedPixels(*record);
  delete record;
  *list = nullptr;
  if (listManager.lastList == list) listManager.lastList = nullptr;
}

// ---- rows --------------------------------------------------------------------

int LAddRow(ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr) return 0;
  ListRow* row = new (std::nothrow) ListRow{};
  if (row == nullptr) EndWithMessage("Error: Out of Memory - LAddRow\n", 1);
  if (record->lastRow != nullptr) {
    record->lastRow->next = row;
  } else {
    record->rows = row;
  }
  record->lastRow = row;
  ++record->rowCount;
  // True once, for the first row that does not fit: thumb leaves -1, scrolling is enabled and the
  // bar appears. The new row is still blank here, but it lies below the view, so the repaint does
  // not show it.
  if (record->rowCount > record->bottomRow && record->thumb == -1.0f) {
    record->thumb = 0.0f;
    RedrawList(list);
  }
  return record->rowCount;
}

void LDelRow(int number, ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr || number <= 0) return;
  if (number > record->rowCount) EndWithMessage("Error: Can't find row - LDelRow\n", 1);
  // Walking the links rather than the rows lets the first row be removed in the same way as the
  // others, by changing the pointer that leads to it.
  ListRow** link = &record->rows;
  for (int i = 1; i < number && *link != nullptr; ++i)
    link = &(*link)->next;
  if (*link == nullptr) EndWithMessage("Error: Can't find row - LDelRow\n", 1);
  ListRow* gone = *link;
  *link = gone->next;
  // Rows have no link back, so a new last row is found by walking from the start; it is null when
  // the list is now empty. LAddRow and RowAt both use lastRow, which must not be left on the
  // deleted row.
  if (record->lastRow == gone) {
    ListRow* last = record->rows;
    while (last != nullptr && last->next != nullptr)
      last = last->next;
    record->lastRow = last;
  }
  delete gone;
  --record->rowCount;
  ForgetCursor(*record);
}

// Only cell.row is used. The text is stored, not drawn; LDraw shows it.
void LSetCell(const char* cellText, ListCell cell, ListHandle list) {
  ListRecord* record = RecordOf(list);
  ListRow* row = record != nullptr ? RowAt(*record, cell.row) : nullptr;
  if (row == nullptr) {
    Say("Error: Can't find row in the list handle - LSetCell\n");
    return;
  }
  CopyText(row->text, cellText);
}

// The destination must have room for kRowTextSize bytes. It is left unchanged when the row is not
// found.
void LGetCell(char* destination, ListCell cell, ListHandle list) {
  ListRecord* record = RecordOf(list);
  ListRow* row = record != nullptr ? RowAt(*record, cell.row) : nullptr;
  if (row == nullptr) {
    Say("Error: Can't find row in the list handle - LGetCell\n");
    return;
  }
  CopyBoundedText(destination, kRowTextSize, row->text);
}

// ---- drawing -----------------------------------------------------------------

void LDraw(ListCell cell, ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr || cell.row < 1 || cell.row > record->rowCount) {
    Say("Error: Can't find row in the list handle - LDraw\n");
    return;
  }
  // Only visible rows are looked for: a long list is not walked for the others.
  if (cell.row < record->topRow || cell.row > record->bottomRow) return;
  ListRow* row = RowAt(*record, cell.row);
  if (row == nullptr) {
    Say("Error: Can't find row in the list handle - LDraw\n");
    return;
  }
  UseListWindow(*record);
  const Rectangle& v = record->view;
  // Position counts from the top of the view: with topRow 5, row 7 is drawn at position 2.
  int top = RowTop(*record, cell.row - record->topRow);
  Rectangle box{};
  SetRectangle(box, v.left + 4, top, v.right - 2, top + RowHeight() - 1);
  // A text too long for its row shows its start and its end, not a cut word.
  char shown[kRowTextSize];
  FitTextWithEllipsis(row->text, box.right - box.left, shown, sizeof shown);
  DrawTextBox(shown, box, port.portBounds, kOutlineColor);
}

// The full repaint after a scroll. The order matters: background, frame and rows first, then the
// selection bar, which inverts what is already on the screen.
void RedrawList(ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr) return;
  UseListWindow(*record);
  const Rectangle& v = record->view;
  int left = port.portBounds.left;
  int top = port.portBounds.top;
  // Everything inside the frame is repainted, and the frame itself, so no
  // row, no selection bar and no text of the rows before is left behind.
  SelectColor(kContentColor);
  DrawRectangle(kShapeFilled, left + v.left + 2, top + v.top + 2, left + v.right - 2,
                top + v.bottom - 2);
  SelectColor(kOutlineColor);
  DrawRectangle(kShapeOutline, left + v.left + 1, top + v.top + 1, left + v.right - 1,
                top + v.bottom - 1);
  for (int row = record->topRow; row <= record->bottomRow && row <= record->rowCount; ++row) {
    LDraw(ListCell{row, 0}, list);
  }
  // These pixels show the rows from before the repaint. If they were kept, SelectListCell would
  // put them back over the new rows.
  DropSavedPixels(*record);
  // A selected row outside the view gets no bar but stays selected, so it is marked again when it
  // scrolls back.
  SelectListCell(true, ListCell{record->selectedRow, 0}, list);
  if (record->thumb != -1.0f && record->rowCount > 0) {
    // The middle visible row as a part of all rows, in whole rows: rows 11 to 20 of 40 give (9 / 2
    // + 11) / 40 = 15 / 40 = 0.375.
    record->thumb = static_cast<float>((record->bottomRow - record->topRow) / 2 + record->topRow) /
                    static_cast<float>(record->rowCount);
    DrawListScrollBar(list);
  }
}

// Meant for a list that scrolls, as RedrawList checks: with topRow at 1 it sets thumb to 0, which
// would end the -1 of a list that fits.
void DrawListScrollBar(ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr) return;
  UseListWindow(*record);
  HideMouseCursor();
  const Rectangle& v = record->view;
  int r = v.right, t = v.top, b = v.bottom;
  Rectangle track{};
  SetRectangle(track, r, t + 15, r + 15, b - 15);
  SetDrawColor(kMenuColor);
  PaintRectInterior(track);
  SetDrawColor(kOutlineColor);
  FrameRectangle(track);
  // RedrawList's middle row does not reach either end of the track, so the first and last
  // positions are set exactly.
  if (record->topRow == 1) record->thumb = 0.0f;
  if (record->rowCount == record->bottomRow) record->thumb = 1.0f;
  int thumbTop = ThumbTop(*record);
  Rectangle thumb{};
  SetRectangle(thumb, r + 1, thumbTop, r + 14, thumbTop + 15);
  SetDrawColor(kDesktopColor);
  PaintRectInterior(thumb);
  SetDrawColor(kOutlineColor);
  FrameRectangle(thumb);
  // Each pair is a line's distance below the thumb's top and its colour; a line in colour 1 lies
  // directly under each line in colour 15.
  const int grips[4][2] = {{5, 15}, {10, 15}, {6, 1}, {11, 1}};
  for (const auto& grip : grips) {
    SetDrawColor(grip[1]);
    MoveToLocal(r + 4, thumbTop + grip[0]);
    LineToLocal(r + 11, thumbTop + grip[0]);
  }
  SetDrawColor(kOutlineColor);
  ShowMouseCursor();
}

namespace {

// Two joined strokes through three points, each given as an offset from x, y.
void Chevron(int x, int y, int x1, int y1, int x2, int y2, int x3, int y3) {
  MoveToLocal(x + x1, y + y1);
  LineToLocal(x + x2, y + y2);
  LineToLocal(x + x3, y + y3);
}

void ArrowBox(int x, int y, bool up) {
  Rectangle box{};
  SetRectangle(box, x, y, x + 15, y + 15);
  SetDrawColor(kDesktopColor);
  PaintRectInterior(box);
  SetDrawColor(kOutlineColor);
  FrameRectangle(box);
  // Two chevrons, light on top of a dark copy one pixel lower.
  for (int shade = 0; shade < 2; ++shade) {
    SetDrawColor(shade == 0 ? 15 : 1);
    int d = shade;
    if (up) {
      Chevron(x, y, 3, 5 + d, 8, 2 + d, 13, 5 + d);
      Chevron(x, y, 3, 11 + d, 8, 8 + d, 13, 11 + d);
    } else {
      Chevron(x, y, 3, 2 + d, 8, 5 + d, 13, 2 + d);
      Chevron(x, y, 3, 8 + d, 8, 11 + d, 13, 8 + d);
    }
  }
}

}  // namespace

// Draws the column's outline and then the arrow boxes over its ends. NewListInItem calls it for
// short lists too; the track between the boxes waits for DrawListScrollBar.
void DrawListScrollArrows(ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr) return;
  UseListWindow(*record);
  HideMouseCursor();
  const Rectangle& v = record->view;
  Rectangle bar{};
  SetRectangle(bar, v.right, v.top, v.right + 15, v.bottom);
  SetDrawColor(kDesktopColor);
  FrameRectangle(bar);
  ArrowBox(v.right, v.top, true);
  ArrowBox(v.right, v.bottom - 15, false);
  SetDrawColor(kOutlineColor);
  ShowMouseCursor();
}

// ---- selection ---------------------------------------------------------------

void SelectListCell(bool select, ListCell cell, ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (!select || record == nullptr) return;
  UseListWindow(*record);
  int row = cell.row == 0 ? 1 : cell.row;
  if (row < record->topRow || row > record->bottomRow) return;
  bool previousVisible =
      record->selectedRow >= record->topRow && record->selectedRow <= record->bottomRow;
  // The old bar is undone while selectionBar still holds its place, and before new pixels are
  // saved. Otherwise choosing the same row twice would save the inverted row as its normal look.
  if (record->savedPixels != nullptr && previousVisible) {
    RestoreImage(record->selectionBar.left, record->selectionBar.top, *record->savedPixels,
                 kRestoreAsSaved);
  }
  DropSavedPixels(*record);
  record->selectedRow = row;
  int top = port.portBounds.top + RowTop(*record, row - record->topRow);
  record->selectionBar.top = static_cast<int16_t>(top);
  record->selectionBar.bottom = static_cast<int16_t>(top + RowHeight() - 1);
  HideMouseCursor();
  const Rectangle& bar = record->selectionBar;
  // Saved with the pointer hidden, so that its image is not kept as part of the row.
  record->savedPixels = SaveScreenArea(bar.left, bar.top, bar.right, bar.bottom);
  if (record->savedPixels != nullptr) {
    RestoreImage(bar.left, bar.top, *record->savedPixels, kRestoreInverted);
  }
  ShowMouseCursor();
}

void SelectListRow(int number, ListHandle list) {
  SelectListCell(true, ListCell{number, 0}, list);
}

int GetListSelection(ListHandle list) {
  ListRecord* record = RecordOf(list);
  // Counts from 0, unlike the row numbers: row 3 gives 2. No list and no selection both give -2,
  // so callers test for a negative value.
  return record != nullptr ? record->selectedRow - 1 : -2;
}

// ---- clicks and scrolling ----------------------------------------------------

namespace {

constexpr int kWheelRows = 3;  // rows one turn of the wheel scrolls

// The thumb follows the pointer while the button is held: its top at the
// pointer less where it was grasped, the rows in proportion to where it
// stands in the track.
void DragThumb(ListHandle list, int grasp) {
  ListRecord& record = **list;
  const Rectangle& v = record.view;
  const int firstTop = v.top + 16;
  const int lastTop = v.bottom - 31;
  // Scrolling moves topRow and bottomRow by the same amount, so this and hidden hold for the whole
  // drag.
  const int visible = record.bottomRow - record.topRow + 1;
  const int hidden = record.rowCount - visible;
  // With no hidden rows there is nothing to drag to, and a track without length would make the
  // division below one by zero.
  if (hidden <= 0 || lastTop <= firstTop) return;
  int16_t x = 0, y = 0;
  while (ReadMouse(x, y) != 0) {
    int thumbTop = std::clamp(y - port.portBounds.top - grasp, firstTop, lastTop);
    // Rounds to the nearest row by adding half the divisor. With firstTop 100, lastTop 200 and 10
    // hidden rows, a thumb at 126 gives 1 + (520 + 100) / 200 = 4, and one at 200 gives 11, the
    // last possible top row.
    int wanted = 1 + (2 * (thumbTop - firstTop) * hidden + (lastTop - firstTop)) /
                         (2 * (lastTop - firstTop));
    if (wanted < record.topRow) {
      ScrollListUp(list, record.topRow - wanted);
    } else if (wanted > record.topRow) {
      ScrollListDown(list, wanted - record.topRow);
    } else {
      // Waits only when the row has not changed, so a resting pointer does not keep the loop
      // spinning.
      WaitForInput(20);
    }
    UseListWindow(record);
  }
}

}  // namespace

// Takes a point in the window's coordinates. True means that a row was chosen; a press on the
// scroll bar is carried out here but still returns false.
bool ListClick(Point point, int, ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr) return false;
  const Rectangle& v = record->view;
  int x = point.h, y = point.v;
  int t = v.top, l = v.left, b = v.bottom, r = v.right;
  if (l <= x && x <= r && t <= y && y <= b) {
    // Rows are found where they are drawn; the margins inside the frame
    // belong to the first and the last row.
    int positions = record->bottomRow - record->topRow + 1;
    // A view too low for one row has no positions, and std::clamp needs an upper bound not below
    // the lower one.
    if (positions < 1) return false;
    // With the first row's top at 52 and rows of 16, a press at y 90 gives 38 / 16 = 2, the third
    // visible row.
    int position = std::clamp((y - RowTop(*record, 0)) / RowHeight(), 0, positions - 1);
    if (y < RowTop(*record, 0)) position = 0;
    SelectListRow(record->topRow + position, list);
    return true;
  }
  if (r <= x && x <= r + 15 && t <= y && y <= b) {
    // Less than a full view, so that some rows stay in sight: rows 11 to 20 give 20 - 11 - 2 = 7,
    // leaving three of them visible.
    int page = record->bottomRow - record->topRow - 2;
    int thumbTop = ThumbTop(*record);
    if (y <= t + 15) {
      ScrollListUp(list, 1);
    } else if (y >= b - 15) {
      ScrollListDown(list, 1);
    } else if (record->thumb != -1.0f && thumbTop <= y && y <= thumbTop + 15 && IsButtonDown()) {
      UseListWindow(*record);
      // The distance from the thumb's top to the pointer is passed on, so the thumb does not jump
      // when it is grasped.
      DragThumb(list, y - thumbTop);
    } else {
      if (y <= thumbTop + 7) {
        ScrollListUp(list, page);
      } else {
        ScrollListDown(list, page);
      }
    }
  }
  return false;
}

// True means that the key is one of the list's own, even when an empty list leaves it nothing to
// do.
bool ListKey(int scanCode, ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr) return false;
  int page = std::max(1, record->bottomRow - record->topRow);
  // With nothing selected the count starts at 0, so Down chooses row 1; Up gives -1, which the
  // clamp below also makes row 1.
  int from = record->selectedRow >= 1 ? record->selectedRow : 0;
  int row = 0;
  switch (scanCode) {
    case kScanUp:
      row = from - 1;
      break;
    case kScanDown:
      row = from + 1;
      break;
    case kScanPageUp:
      row = from - page;
      break;
    case kScanPageDown:
      row = from + page;
      break;
    case kScanHome:
      row = 1;
      break;
    case kScanEnd:
      row = record->rowCount;
      break;
    default:
      return false;
  }
  if (record->rowCount < 1) return true;
  // Steps past an end stop there: from row 38 of 40, a page of 9 gives 47 and so row 40.
  row = std::clamp(row, 1, static_cast<int>(record->rowCount));
  // Must come before the selection, because SelectListCell ignores a row outside the view.
  ScrollListToRow(row, list);
  SelectListRow(row, list);
  return true;
}

// Positive turns scroll up and negative ones down: 2 goes up 6 rows, -1 goes down 3. The selected
// row does not change.
void ListWheel(int turns, ListHandle list) {
  if (turns > 0) ScrollListUp(list, turns * kWheelRows);
  if (turns < 0) ScrollListDown(list, -turns * kWheelRows);
}

// Scrolls no further than needed: with rows 11 to 20 in view, row 25 brings 16 to 25 and row 8
// brings 8 to 17. A row already in view causes no repaint.
void ScrollListToRow(int row, ListHandle list) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr) return;
  if (row < record->topRow) ScrollListUp(list, record->topRow - row);
  if (row > record->bottomRow) ScrollListDown(list, row - record->bottomRow);
}

void ScrollListUp(ListHandle list, int rows) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr || record->thumb == -1.0f) return;
  // Stops at the first row: from topRow 3, a request for 7 rows moves 2. Both ends then move by
  // that amount, which keeps the number of visible positions fixed.
  if (record->topRow - rows < 1) rows = record->topRow - 1;
  record->topRow -= rows;
  record->bottomRow -= rows;
  RedrawList(list);
}

void ScrollListDown(ListHandle list, int rows) {
  ListRecord* record = RecordOf(list);
  if (record == nullptr || record->thumb == -1.0f) return;
  // Stops when the last row reaches the bottom: with bottomRow 36 of 40 rows, a request for 7
  // moves 4.
  if (record->bottomRow + rows > record->rowCount) rows = record->rowCount - record->bottomRow;
  record->topRow += rows;
  record->bottomRow += rows;
  RedrawList(list);
}

// ---- dialogs -----------------------------------------------------------------

int ListRowTextWidth(DlogRecord* dialog, int item) {
  Rectangle view{};
  LookUpDialogItem(dialog, item, nullptr, nullptr, &view);
  // As LDraw's box: 4 pixels in from the left, 2 from the view's right.
  return view.right - kScrollBarWidth - 2 - (view.left + 4);
}

// Replaces the handle in list without disposing of an earlier one; the caller does that first, as
// Relist does.
void NewListInItem(DlogRecord* dialog, int item, ListHandle* list) {
  WindowHead* saved = nullptr;
  GetCurrentPort(&saved);
  // LNew reads port.portBounds for the selection bar, so the dialog must be the current port
  // before it is called.
  SetCurrentPort(dialog);
  Rectangle view{};
  LookUpDialogItem(dialog, item, nullptr, nullptr, &view);
  view.right = static_cast<int16_t>(view.right - kScrollBarWidth);
  // The frame is drawn one pixel inside the view, and the view is then grown back because LNew
  // expects it at full size.
  GrowRectangle(view, -1, -1);
  FrameRectangle(view);
  GrowRectangle(view, 1, 1);
  ListHandle created = LNew(view, dialog);
  DrawListScrollArrows(created);
  if (list != nullptr) *list = created;
  SetCurrentPort(saved);
}

// The number from LAddRow leads the other two calls to the new row, so the order is fixed. A row
// below the view is stored, and LDraw leaves it undrawn until it scrolls in.
int AppendListRow(const char* rowText, ListHandle list) {
  int number = LAddRow(list);
  ListCell cell{number, 0};
  LSetCell(rowText, cell, list);
  LDraw(cell, list);
  return number;
}
