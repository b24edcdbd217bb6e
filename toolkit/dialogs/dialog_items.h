// Dialog item utilities: dialogs by number, opening them centred with the
// default button outlined, confirm-or-cancel dialogs, and reading or writing
// items by number as text, integers, reals and on/off values.
#pragma once

#include <cstdint>

#include "toolkit/dialogs/number_parsers.h"
#include "toolkit/windows/resources.h"

inline constexpr int kFormatBufferSize = 80;
inline constexpr int kItemReadSize = 80;  // GetItemTextByNumber gives at most 79 characters

struct DialogItemsState {
  char format[kFormatBufferSize];  // shared result of FormatInt and FormatReal
};

extern DialogItemsState dialogItems;

// Empty format buffer.
void ResetDialogItems();

// The dialog with that number; a missing one is fatal.
DlogRecord* GetDialogByNumber(int number);
// Centres, presents and draws the dialog, makes it the current port and
// outlines its default button.
void OpenDialog(DlogRecord* dialog);
// Moves the dialog to the middle of the screen.
void CentreDialog(DlogRecord* dialog);
// Outlines item 1 three pixels outside its rectangle in the current port.
void OutlineDefaultButton(DlogRecord* dialog);
// Opens the dialog and waits for item 1 (true) or item 2 (false).
bool RunOkCancelDialog(DlogRecord* dialog);

// Puts text into item number (at most 240 characters) and repaints it.
void SetItemTextByNumber(DlogRecord* dialog, int number, const char* newText);
// Copies at most 79 characters of item number's text.
void GetItemTextByNumber(DlogRecord* dialog, int number, char destination[kItemReadSize]);
// Sets a check box or radio button on (non-zero) or off and redraws it.
void SetItemValue(DlogRecord* dialog, int number, int value);
// Reads an integer held to lower..upper and writes it back as shown. A text without a digit keeps
// the destination's value (held likewise) and answers false.
bool GetItemInt(DlogRecord* dialog, int number, int16_t* destination, int lower, int upper);
// The same for a real.
bool GetItemReal(DlogRecord* dialog, int number, float* destination, float lower, float upper);

// "%3d" and "%7.3f" into the shared format buffer.
const char* FormatInt(int16_t value);
const char* FormatReal(float value);

// True when a key was waiting and it was the space bar; the key is consumed.
bool SpaceBarPressed();
