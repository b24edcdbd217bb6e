// Sections: state and lookups, drawing items, pictures, item texts, hit
// testing, the modal loop.
#include "toolkit/dialogs/dialog_manager.h"

#include <cstdlib>
#include <cstring>

#include "platform/bounded_text.h"
#include "platform/fatal.h"
#include "toolkit/dialogs/dialog_items.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/window_manager.h"

DialogManagerState dialogManager;

namespace {

// Screen corners of an item.
struct ItemBox {
  int x1, y1, x2, y2;
};

ItemBox BoxOf(const DlogRecord& dialog, const DialogItem& item) {
  return ItemBox{dialog.bounds.left + item.rect.left, dialog.bounds.top + item.rect.top,
                 dialog.bounds.left + item.rect.right, dialog.bounds.top + item.rect.bottom};
}

void Fill(int color, int x1, int y1, int x2, int y2) {
  SelectColor(color);
  DrawRectangle(kShapeFilled, x1, y1, x2, y2);
}

void Line(int x1, int y1, int x2, int y2) {
  MovePen(x1, y1);
  DrawLineTo(x2, y2);
}

// The item's text word-wrapped into rect (relative to the dialog) in colour 0.
void TextIn(const DlogRecord& dialog, DialogItem& item, const Rectangle& rect) {
  char shown[kItemTextSize];
  CopyText(shown, item.text);
  DrawTextBox(shown, rect, dialog.bounds, kOutlineColor);
}

Rectangle Inset(const Rectangle& rect, int top, int left) {
  Rectangle inset = rect;
  inset.top = static_cast<int16_t>(inset.top + top);
  inset.left = static_cast<int16_t>(inset.left + left);
  return inset;
}

// Where the text of a framed item (edit field or framed text) stands: far
// enough in from the frame that no first letter touches it, the same when
// drawn, replaced and edited.
Rectangle FieldTextBox(const DialogItem& item) {
  return Inset(item.rect, 2, 4);
}

// The text of a framed item as far as it fits inside the frame's margins,
// with the more-sign where it is cut: never part of a glyph.
void FieldTextIn(const DlogRecord& dialog, const DialogItem& item) {
  Rectangle inside = FieldTextBox(item);
  inside.right = static_cast<int16_t>(inside.right - 3);
  inside.bottom = static_cast<int16_t>(inside.bottom - 1);
  DrawFittedText(item.text, inside, dialog.bounds, kOutlineColor);
}

void SetCurrentDialogHook(WindowHead* dialog) {
  dialogManager.currentDialog = dialog;
}

// Edits an edit field in place, as the modal loop and a press on the field
// do, up to the field's limit, and tells how the edit ended; in a modal
// dialog Escape and Tab end it too.
EditEnding EditItem(DlogRecord& dialog, DialogItem& item, bool modal) {
  int limit = item.editLimit > 0 ? item.editLimit : kDefaultEditLimit;
  if (limit > kItemTextSize - 1) limit = kItemTextSize - 1;
  // A text put in longer than the limit is kept whole: the field never
  // loses characters by being opened.
  int length = static_cast<int>(strnlen(item.text, kItemTextSize - 1));
  if (length > limit) limit = length;
  char original[kItemTextSize];
  CopyText(original, item.text);
  HideMouseCursor();
  // The field being edited is black up to its frame; the editor's own area
  // stops short of it on the left, where the text keeps its margin.
  ItemBox b = BoxOf(dialog, item);
  Fill(kOutlineColor, b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1);
  EditEnding ending = EditTextInBox(item.text, limit + 1, FieldTextBox(item), dialog.bounds, modal);
  // A field passed through keeps its text as it was shown ("0.000", not "0").
  if (!ending.textChanged) CopyText(item.text, original);
  // The field as the dialog draws it: the editor's black area reaches past
  // the text's margin, and what it leaves there is no part of the field.
  DrawDialogItem(dialog, item);
  ShowMouseCursor();
  ++dialogManager.editCount;
  dialogManager.lastEdit = ending;
  return ending;
}

}  // namespace

// ---- state and lookups -------------------------------------------------------

void ResetDialogManager() {
  dialogManager = DialogManagerState{};
}

void ConnectDialogManager() {
  SetDialogHooks(RedrawDialogItems, SetCurrentDialogHook);
}

void InitDialogManager() {
  dialogManager.getFileDialog = GetDialogByNumber(kGetFileDialog);
  dialogManager.putFileDialog = GetDialogByNumber(kPutFileDialog);
  dialogManager.colourDialog = GetDialogByNumber(kColourDialog);
}

DlogRecord* FindDialog(int number) {
  if (resources.headDialog == nullptr) EndWithMessage("Error: headDialog is null", 1);
  for (DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    if (d->number == number) return d;
  }
  return nullptr;
}

DlogRecord* AsDialog(WindowHead* window) {
  for (DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    if (d == window) return d;
  }
  return nullptr;
}

void ReleaseDialog(DlogRecord*) {
  if (GetVideoMode() != port.startVideoMode) SetVideoMode(kVideoModeRestore);
}

ItemList* FindItemList(const DlogRecord& dialog) {
  for (ItemList* list = resources.headDITL; list != nullptr; list = list->next) {
    if (list->id == dialog.itemListId) return list;
  }
  return nullptr;
}

void LookUpDialogItem(DlogRecord* dialog, int number, int16_t* kind, DialogItem** item,
                      Rectangle* rect) {
  if (resources.headDITL == nullptr) EndWithMessage("Error: headDITL is null", 1);
  ItemList* list = dialog != nullptr ? FindItemList(*dialog) : nullptr;
  if (number < 1) number = 1;
  if (list == nullptr || list->count < number) {
    EndWithMessage("Error: cannot find DITL or not enough items", 1);
  }
  DialogItem* found = list->items;
  for (int i = 1; i < number && found != nullptr; ++i)
    found = found->next;
  if (found == nullptr) EndWithMessage("Error: cannot find DITL or not enough items", 1);
  if (kind != nullptr) *kind = found->kind;
  if (item != nullptr) *item = found;
  if (rect != nullptr) *rect = found->rect;
}

// ---- drawing items -----------------------------------------------------------

namespace {

ItemList* ItemListForDrawing(const DlogRecord& dialog) {
  if (resources.headDITL == nullptr) EndWithMessage("Error: headDITL is null", 1);
  ItemList* list = FindItemList(dialog);
  if (list == nullptr) EndWithMessage("Error: cannot find DITL", 1);
  return list;
}

// Draws the items whose columns meet those of area, or all of them.
void DrawItemsWithin(DlogRecord* dialog, const Rectangle* area) {
  if (dialog == nullptr) return;
  dialogManager.currentDialog = dialog;
  ItemList* list = ItemListForDrawing(*dialog);
  SelectColor(kOutlineColor);
  HideMouseCursor();
  DialogItem* item = list->items;
  for (int i = 0; i < list->count && item != nullptr; ++i, item = item->next) {
    int left = dialog->bounds.left + item->rect.left;
    int right = dialog->bounds.left + item->rect.right;
    if (area == nullptr || (left <= area->right && right >= area->left)) {
      DrawDialogItem(*dialog, *item);
    }
  }
  ShowMouseCursor();
  dialog->visible = 1;
}

}  // namespace

void DrawDialogItems(DlogRecord* dialog) {
  DrawItemsWithin(dialog, nullptr);
}

void RedrawDialogItems(DlogRecord* dialog, const Rectangle& area) {
  DrawItemsWithin(dialog, &area);
}

void DrawDialogItem(const DlogRecord& dialog, DialogItem& item) {
  ItemBox b = BoxOf(dialog, item);
  switch (item.kind) {
    case kShadedText:
      Fill(kDesktopColor, b.x1, b.y1, b.x2, b.y2);
      TextIn(dialog, item, item.rect);
      break;
    case kPlainText:
      TextIn(dialog, item, item.rect);
      break;
    case kEditField:
    case kFramedText:
      Fill(kWhiteColor, b.x1, b.y1, b.x2, b.y2);
      SelectColor(kOutlineColor);
      DrawRectangle(kShapeOutline, b.x1, b.y1, b.x2, b.y2);
      FieldTextIn(dialog, item);
      break;
    case kPushButton:
    case kPushButton + 1: {
      HideMouseCursor();
      Fill(kMenuColor, b.x1, b.y1, b.x2, b.y2);
      SelectColor(kWhiteColor);
      Line(b.x1 + 1, b.y2 - 1, b.x1 + 1, b.y1 + 1);
      DrawLineTo(b.x2 - 1, b.y1 + 1);
      SelectColor(kOutlineColor);
      Line(b.x1 + 1, b.y2 - 1, b.x2 - 1, b.y2 - 1);
      DrawLineTo(b.x2 - 1, b.y1 + 1);
      int n = static_cast<int>(std::strlen(item.text));
      Rectangle label = item.rect;
      label.top = static_cast<int16_t>(item.rect.top + (item.rect.bottom - item.rect.top) / 2 -
                                       text.lineHeight / 2);
      label.left = static_cast<int16_t>((item.rect.left + item.rect.right) / 2 -
                                        ((n + 1) / 2) * text.charWidth);
      TextIn(dialog, item, label);
      ShowMouseCursor();
      break;
    }
    case kCheckBox:
    case kCheckBox + 1:
      HideMouseCursor();
      Fill(kMenuColor, b.x1, b.y1, b.x1 + 10, b.y1 + 10);
      SelectColor(kWhiteColor);
      Line(b.x1 + 1, b.y1 + 9, b.x1 + 1, b.y1 + 1);
      DrawLineTo(b.x1 + 9, b.y1 + 1);
      SelectColor(kOutlineColor);
      Line(b.x1 + 1, b.y1 + 9, b.x1 + 9, b.y1 + 9);
      DrawLineTo(b.x1 + 9, b.y1 + 1);
      if (item.value != 0) {
        Line(b.x1 + 2, b.y1 + 2, b.x1 + 8, b.y1 + 8);
        Line(b.x1 + 2, b.y1 + 8, b.x1 + 8, b.y1 + 2);
      }
      TextIn(dialog, item, Inset(item.rect, 0, 15));
      ShowMouseCursor();
      break;
    case kRadioButton:
    case kRadioButton + 1:
      HideMouseCursor();
      SelectColor(kOutlineColor);
      DrawEllipse(kShapeFilled, b.x1 + 2, b.y1 + 2, b.x1 + 12, b.y1 + 12);
      SelectColor(kMenuColor);
      DrawEllipse(kShapeFilled, b.x1 + 1, b.y1 + 1, b.x1 + 11, b.y1 + 11);
      SelectColor(kWhiteColor);
      DrawEllipse(kShapeOutline, b.x1 + 2, b.y1 + 2, b.x1 + 11, b.y1 + 11);
      SelectColor(kOutlineColor);
      DrawEllipse(kShapeOutline, b.x1 + 1, b.y1 + 1, b.x1 + 11, b.y1 + 11);
      if (item.value != 0) DrawEllipse(kShapeFilled, b.x1 + 3, b.y1 + 3, b.x1 + 9, b.y1 + 9);
      TextIn(dialog, item, Inset(item.rect, 0, 15));
      ShowMouseCursor();
      break;
    case kPictureItem:
    case kPictureItem + 1:
      DrawPictureScreen(std::atoi(item.text), b.x1, b.y1, b.x2, b.y2);
      break;
    default:
      break;
  }
}

void EraseDialogItem(const DlogRecord& dialog, const DialogItem& item) {
  if (item.kind < 0 || item.kind > kPictureItem + 1) return;
  ItemBox b = BoxOf(dialog, item);
  Fill(kContentColor, b.x1, b.y1, b.x2, b.y2);
  SelectColor(kOutlineColor);
}

namespace {

DialogItem* ItemNumber(DlogRecord* dialog, int number, const char* missingListMessage) {
  ItemList* list = dialog != nullptr ? FindItemList(*dialog) : nullptr;
  if (list == nullptr) EndWithMessage(missingListMessage, 1);
  DialogItem* item = list->items;
  for (int i = 1; i < number && item != nullptr; ++i)
    item = item->next;
  return number >= 1 && number <= list->count ? item : nullptr;
}

}  // namespace

void HideDItem(DlogRecord* dialog, int number) {
  DialogItem* item = ItemNumber(dialog, number, "Error: cannot find DITL-  HideDItem");
  if (item == nullptr) return;
  HideMouseCursor();
  EraseDialogItem(*dialog, *item);
  ShowMouseCursor();
}

void ShowDItem(DlogRecord* dialog, int number) {
  DialogItem* item = ItemNumber(dialog, number, "Error: cannot find DITL-  ShowDItem");
  if (item == nullptr) return;
  HideMouseCursor();
  DrawDialogItem(*dialog, *item);
  ShowMouseCursor();
}

// ---- pictures ----------------------------------------------------------------

namespace {

// The picture resource's cell characters and the palette index each stands
// for, as the resource file draws them; other characters keep the colour.
struct CellColor {
  char cell;
  int color;
};
constexpr CellColor kCellColors[] = {
    {'0', kOutlineColor},  {'1', 4},          {'2', 2},           {'3', 1},
    {'4', kTitleBarColor}, {'5', kMenuColor}, {'9', kWhiteColor},
};

void SetCellColor(char cell) {
  for (const CellColor& entry : kCellColors) {
    if (entry.cell == cell) SelectColor(entry.color);
  }
}

}  // namespace

void DrawPictureScreen(int number, int x1, int y1, int x2, int y2) {
  const Picture* picture = nullptr;
  for (const Picture* p = resources.headPicture; p != nullptr; p = p->next) {
    if (p->number == number) {
      picture = p;
      break;
    }
  }
  if (picture == nullptr) return;
  int height = std::min<int>(picture->frame.bottom, kPictureSide);
  int width = std::min<int>(picture->frame.right, kPictureSide);
  if (height <= 0 || width <= 0) return;
  auto cell = [&](int row, int column) { return picture->grid[column * kPictureSide + row]; };
  if (x2 - x1 + 1 == width || y2 - y1 + 1 == height) {
    for (int i = 0; i < height; ++i) {
      for (int j = 0; j < width; ++j) {
        SetCellColor(cell(i, j));
        DrawRectangle(kShapeFilled, x1 + j, y1 + i, x1 + j, y1 + i);
      }
    }
  } else {
    int columns = width - picture->frame.left;
    int rows = height - picture->frame.top;
    if (columns <= 0 || rows <= 0) return;
    float xs = static_cast<float>(x2 - x1) / static_cast<float>(columns);
    float ys = static_cast<float>(y2 - y1) / static_cast<float>(rows);
    auto cornerX = [&](int j) { return x1 + static_cast<int>(static_cast<float>(j) * xs); };
    auto cornerY = [&](int i) { return y1 + static_cast<int>(static_cast<float>(i) * ys); };
    for (int i = 0; i < height; ++i) {
      for (int j = 0; j < width; ++j) {
        SetCellColor(cell(i, j));
        DrawRectangle(kShapeFilled, cornerX(j), cornerY(i), cornerX(j + 1), cornerY(i + 1));
      }
    }
  }
  SelectColor(kOutlineColor);
  DrawRectangle(kShapeOutline, x1, y1, x2, y2);
}

// ---- item texts --------------------------------------------------------------

void GetItemText(const DialogItem& item, char* destination, size_t size) {
  CopyBoundedText(destination, size, item.text);
}

void SetItemEditLimit(DlogRecord* dialog, int number, int limit) {
  DialogItem* item = nullptr;
  LookUpDialogItem(dialog, number, nullptr, &item, nullptr);
  if (limit > kItemTextSize - 1) limit = kItemTextSize - 1;
  item->editLimit = static_cast<int16_t>(limit < 0 ? 0 : limit);
}

DlogRecord* VisibleDialogShowing(const DialogItem& item) {
  for (DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    if (!d->visible) continue;
    ItemList* list = FindItemList(*d);
    if (list == nullptr) continue;
    DialogItem* candidate = list->items;
    for (int i = 0; i < list->count && candidate != nullptr; ++i, candidate = candidate->next) {
      if (candidate == &item) return d;
    }
  }
  return nullptr;
}

void SetItemText(DialogItem& item, const char* newText) {
  CopyText(item.text, newText);
  DlogRecord* dialog = VisibleDialogShowing(item);
  if (dialog == nullptr) return;
  ItemBox b = BoxOf(*dialog, item);
  HideMouseCursor();
  switch (item.kind) {
    case kEditField:
    case kFramedText:
      // A white box: the frame stays, the text goes where the dialog draws it.
      Fill(kWhiteColor, b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1);
      ShowMouseCursor();
      FieldTextIn(*dialog, item);
      return;
    case kShadedText:
    case kPlainText:
      // No frame: the whole rectangle is background and the text stands at
      // its corner, as when the dialog was drawn, so nothing of the old
      // text is left beside the new.
      Fill(item.kind == kShadedText ? kDesktopColor : kContentColor, b.x1, b.y1, b.x2, b.y2);
      ShowMouseCursor();
      TextIn(*dialog, item, item.rect);
      return;
    default:
      Fill(kContentColor, b.x1 + 1, b.y1 + 1, b.x2 - 1, b.y2 - 1);
      ShowMouseCursor();
      TextIn(*dialog, item, Inset(item.rect, 2, 2));
      return;
  }
}

// ---- hit testing -------------------------------------------------------------

bool FindDialogItemAt(int h, int v, DlogRecord** dialogOut, int16_t* itemOut) {
  DlogRecord* dialog = nullptr;
  for (DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    const Rectangle& r = d->bounds;
    if (d->visible && r.left <= h && h <= r.right && r.top <= v && v <= r.bottom) {
      dialog = d;
      break;
    }
  }
  if (dialog == nullptr) return false;
  if (dialogOut != nullptr) *dialogOut = dialog;
  ItemList* list = FindItemList(*dialog);
  if (list == nullptr) return false;
  DialogItem* item = list->items;
  for (int number = 1; number <= list->count && item != nullptr; ++number, item = item->next) {
    ItemBox b = BoxOf(*dialog, *item);
    if (b.x1 <= h && h <= b.x2 && b.y1 <= v && v <= b.y2) {
      if (itemOut != nullptr) *itemOut = static_cast<int16_t>(number);
      return true;
    }
  }
  return false;
}

void ClickDialogItem(DlogRecord* dialog, int number) {
  DialogItem* item = nullptr;
  if (dialog == nullptr || number < 1) return;
  LookUpDialogItem(dialog, number, nullptr, &item, nullptr);
  // A press on an edit field of a modeless dialog (the control window)
  // edits it in place, as a modal dialog's own loop would.
  if (item != nullptr && item->kind == kEditField) EditItem(*dialog, *item, false);
}

// ---- the modal loop ----------------------------------------------------------

namespace {

DialogItem* ItemOfList(ItemList* list, int number) {
  DialogItem* item = list->items;
  for (int i = 1; i < number && item != nullptr; ++i)
    item = item->next;
  return number >= 1 && number <= list->count ? item : nullptr;
}

bool IsEditField(ItemList* list, int number) {
  DialogItem* item = ItemOfList(list, number);
  return item != nullptr && item->kind == kEditField;
}

// The edit field after number in list order, round to the first; number
// itself when it is the only one.
int NextEditField(ItemList* list, int number) {
  for (int step = 1; step <= list->count; ++step) {
    int candidate = (number - 1 + step) % list->count + 1;
    if (IsEditField(list, candidate)) return candidate;
  }
  return 0;
}

// The first item whose screen rectangle holds (h, v), or 0.
int ItemAt(const DlogRecord& dialog, ItemList* list, int h, int v) {
  DialogItem* item = list->items;
  for (int number = 1; number <= list->count && item != nullptr; ++number, item = item->next) {
    ItemBox b = BoxOf(dialog, *item);
    if (b.x1 <= h && h <= b.x2 && b.y1 <= v && v <= b.y2) return number;
  }
  return 0;
}

// Without an active field: waits for Return, Escape, a close request (as
// Escape) or a press; true with its place for a press, else the item the
// key chose. Extended keys and the wheel go to the filter, which may choose.
bool WaitForKeyOrPress(ModalFilter filter, DlogRecord* dialog, int* chosen, int16_t* x,
                       int16_t* y) {
  // A press still held from before does not count; a click that has come
  // and gone since is a choice, and stays latched for the poll below.
  DiscardKeys();
  TakeWheelTurns();  // turned before the dialog waited: not meant for it
  TakePendingInput();
  WaitForRelease(250);
  for (;;) {
    if (CloseRequested()) {
      *chosen = 2;
      dialogManager.choiceKey = kChoiceByCloseRequest;
      return false;
    }
    while (KeyWaiting()) {
      int code = ReadKeyCode();
      if (code == 0) {
        int scanCode = ReadKeyCode();  // an extended key's second code
        if (filter != nullptr) *chosen = filter(dialog, ModalInput{scanCode, 0});
        if (*chosen != 0) return false;
      } else if (code == kKeyReturn || code == kKeyEscape) {
        *chosen = code == kKeyReturn ? 1 : 2;
        dialogManager.choiceKey = code;
        return false;
      }
    }
    if (int turns = TakeWheelTurns(); turns != 0 && filter != nullptr) {
      *chosen = filter(dialog, ModalInput{0, turns});
      if (*chosen != 0) return false;
    }
    if (ReadMouse(*x, *y) != 0) return true;
    if (!PressPending()) WaitForInput(250);
  }
}

}  // namespace

void ActivateFirstField(DlogRecord* dialog) {
  if (dialog == nullptr) return;
  ItemList* list = FindItemList(*dialog);
  dialog->activeField = list != nullptr ? static_cast<int16_t>(NextEditField(list, 0)) : 0;
}

void RunModalDialog(ModalFilter filter, int16_t* itemOut) {
  if (resources.headDITL == nullptr) EndWithMessage("Error: headDITL is null", 1);
  DlogRecord* dialog = AsDialog(dialogManager.currentDialog);
  ItemList* list = dialog != nullptr ? FindItemList(*dialog) : nullptr;
  if (list == nullptr) EndWithMessage("Error: cannot find DITL", 1);
  dialogManager.choiceKey = 0;
  if (!IsEditField(list, dialog->activeField)) dialog->activeField = 0;
  ShowMouseCursor();
  DiscardKeys();
  int chosen = 0;
  while (chosen == 0) {
    ShowMouseCursor();
    int16_t x = 0, y = 0;
    bool pressed = false;
    if (dialog->activeField != 0) {
      // Typing goes to the active field at once; Return and Escape in it
      // answer the dialog, Tab goes on to the next field.
      EditEnding ending = EditItem(*dialog, *ItemOfList(list, dialog->activeField), /*modal=*/true);
      if (ending.inputEnded) {
        chosen = 2;
        dialogManager.choiceKey = kChoiceByCloseRequest;
      } else if (ending.byPress) {
        pressed = true;
        x = ending.pressH;
        y = ending.pressV;
      } else if (ending.scanCode != 0 || ending.wheelTurns != 0) {
        // Keys and turns for the dialog's list; typing goes on in the field.
        if (filter != nullptr)
          chosen = filter(dialog, ModalInput{ending.scanCode, ending.wheelTurns});
      } else if (ending.key == kKeyTab) {
        dialog->activeField = static_cast<int16_t>(NextEditField(list, dialog->activeField));
      } else {
        chosen = ending.key == kKeyEscape ? 2 : 1;
        dialogManager.choiceKey = ending.key;
      }
    } else {
      pressed = WaitForKeyOrPress(filter, dialog, &chosen, &x, &y);
    }
    if (!pressed) continue;
    // No item is excluded by its kind, but an edit field pressed becomes
    // the one typing goes to; a press outside every item is no choice.
    int hit = ItemAt(*dialog, list, x, y);
    if (hit != 0 && IsEditField(list, hit)) {
      dialog->activeField = static_cast<int16_t>(hit);
    } else {
      chosen = hit;
    }
  }
  if (itemOut != nullptr) *itemOut = static_cast<int16_t>(chosen);
}
