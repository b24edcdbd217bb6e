// The control window (dialog 603): the Draw button, the initial string, the
// level and turn angle with their buttons, and the view and zoom pad.
#pragma once

#include <cstdint>

#include "toolkit/graphics/text.h"

// Applies a press on item of the control window, then redraws when automatic redraw is on.
void HandleControlItem(int item);
// After an edit of field item that a press on it began: the edited value
// read back, the item's action, then a drawing when Return ended the edit
// of the level or turn-angle field. True when a press outside the field
// ended the edit: the caller then handles that press as any other, and
// nothing is drawn before it.
bool HandleControlFieldEdit(int item, const EditEnding& ending);
