// The menu commands: one handler per menu of the bar and the drawing-window
// sizes; the File menu's commands are shell/file_commands.h.
#pragma once

#include "toolkit/menus/menu_manager.h"

// Menu ID in the low half, item in the high half; 0 and unknown menus do
// nothing. A change the command makes is an undo step named after its item.
void HandleMenuChoice(MenuChoice choice);
// The Edit menu's item of a Ctrl chord: Z Undo, Shift+Z and Y Redo, C Copy,
// V Paste; 0 for any other.
MenuChoice EditChoiceOfChord(char code, bool shifted);
// An item's text as a step's name: "D Generator... (Alt D)" is "D Generator".
void StepNameOfItemText(const char* itemText, char* name, int nameSize);
void HandleAppleChoice(int item);
void HandleFileChoice(int item);
// Undo, Redo, Copy and Paste of the document, Preferences.
void HandleEditChoice(int item);
void HandleGeneratorChoice(int item);
void HandleDivisorChoice(int item);
// Sizes the drawing window (items 1..4: 320x200, 320x320, 400x400, 640x400)
// and, with automatic redraw, draws the figure again at the new size.
void HandleSizeChoice(int item);
// Keeps the control window over the drawing window (checked), or puts the
// drawing window with its figure in front again.
void SetControlsInFront(bool front);
// The size alone, the window left blank: what start-up uses before the
// control window is up.
void SetWindowSize(int item);
void HandleOptionsChoice(int item);
void HandleViewChoice(int item);
