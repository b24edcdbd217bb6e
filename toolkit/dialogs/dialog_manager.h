// The dialog manager: dialogs and item lists from the resource file, the
// drawing of every item kind, finding the item under a point, pictures, and
// the modal loop every modal dialog runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/graphics/events.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/resources.h"

struct DialogManagerState {
  WindowHead* currentDialog;  // the dialog the modal loop works on
  DlogRecord* getFileDialog;  // 998
  DlogRecord* putFileDialog;  // 999
  DlogRecord* colourDialog;   // 997, kept but never opened
  DlogRecord* modalDialog;    // the dialog whose modal loop runs now, or none
  uint32_t editCount;         // edits of fields so far
  EditEnding lastEdit;        // how the last of them ended
  int choiceKey;              // the key that made the modal loop's last choice, 0 for a press
};

// choiceKey when a close request of the window answered the dialog (as Cancel).
inline constexpr int kChoiceByCloseRequest = -1;

// What an edit field holds unless its dialog says otherwise: what the item
// readers deliver.
inline constexpr int kDefaultEditLimit = 79;

extern DialogManagerState dialogManager;

// The toolkit's own dialogs in the resource file.
inline constexpr int16_t kColourDialog = 997;
inline constexpr int16_t kGetFileDialog = 998;
inline constexpr int16_t kPutFileDialog = 999;

// No current dialog.
void ResetDialogManager();
// Hands the window manager the dialog manager's share of a redraw; once,
// after both managers were reset (program/record_resets.h does it).
void ConnectDialogManager();
// Looks up dialogs 998, 999 and 997; a missing one is fatal.
void InitDialogManager();

// The first dialog with that number, or none; no dialogs at all is fatal.
DlogRecord* FindDialog(int number);
// The dialog record behind a window head, or none for a plain window.
DlogRecord* AsDialog(WindowHead* window);
// Dialogs are kept for the whole run; the first release returns the screen
// to the video mode found at start.
void ReleaseDialog(DlogRecord* dialog);
// The item list of a dialog, or none.
ItemList* FindItemList(const DlogRecord& dialog);
// Kind, record and rectangle of item number (from 1; 0 or less is 1); fatal
// when the dialog has no such item.
void LookUpDialogItem(DlogRecord* dialog, int number, int16_t* kind, DialogItem** item,
                      Rectangle* rect);

// Makes the dialog current and draws all its items.
void DrawDialogItems(DlogRecord* dialog);
// Redraws the items whose columns overlap area (screen coordinates).
void RedrawDialogItems(DlogRecord* dialog, const Rectangle& area);
// Draws one item as its kind shows.
void DrawDialogItem(const DlogRecord& dialog, DialogItem& item);
// Fills an item's rectangle with the dialog colour.
void EraseDialogItem(const DlogRecord& dialog, const DialogItem& item);
// Erases or draws item number; a number beyond the list does nothing.
void HideDItem(DlogRecord* dialog, int number);
void ShowDItem(DlogRecord* dialog, int number);

// Copies an item's text into destination (of size bytes).
void GetItemText(const DialogItem& item, char* destination, size_t size);
// Replaces an item's text and repaints it if a visible dialog shows it.
void SetItemText(DialogItem& item, const char* newText);
// Lets the line editor fill edit field number with up to limit characters
// (at most what an item holds).
void SetItemEditLimit(DlogRecord* dialog, int number, int limit);
// The first visible dialog that shows this item, or none.
DlogRecord* VisibleDialogShowing(const DialogItem& item);

// Draws picture number into the screen box (x1, y1)-(x2, y2); an unknown
// picture draws nothing.
void DrawPictureScreen(int number, int x1, int y1, int x2, int y2);

// The first visible dialog (in file order) whose bounds hold (h, v), stored
// even when no item is there, and the number of its first item there; true
// when an item was found. Changes nothing.
bool FindDialogItemAt(int h, int v, DlogRecord** dialog, int16_t* item);
// A press on item number of a dialog that runs no modal loop of its own
// (the control window): an edit field is edited in place, and editCount and
// lastEdit then tell how the edit ended; other items need nothing here.
void ClickDialogItem(DlogRecord* dialog, int number);

// What a modal loop hands its dialog's filter: input it does not take itself.
struct ModalInput {
  int scanCode;    // an extended key's scan code (arrows, page keys), or 0
  int wheelTurns;  // turns of the mouse wheel, away from the user positive, or 0
};
// A dialog's own answer to such input (its list scrolls): the item that
// ends the modal loop, or 0 to go on waiting.
using ModalFilter = int (*)(DlogRecord* dialog, const ModalInput& input);

// Makes the dialog's first edit field (in list order) the one typing goes
// to when its modal loop runs; none when it has no edit field.
void ActivateFirstField(DlogRecord* dialog);
// Waits for a choice in the current dialog: Return gives item 1, Escape
// item 2, a press the item under it. Typing goes at once to the active
// edit field, where Return and Escape answer as well, Tab moves to the
// next field and a press on another field makes that one active; an edit
// field is never the choice. choiceKey tells which key chose. Extended
// keys the field does not take and the wheel go to filter, when there is one.
void RunModalDialog(ModalFilter filter, int16_t* item);
