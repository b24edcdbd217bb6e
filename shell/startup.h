// Start-up and shut-down: the fixed order from process start to the first
// idle moment of the event loop, and the matching release at the end.
#pragma once

// Every record of the program as at process start, the event handler registered.
void ResetProgram();
// Toolkit, resources, dialogs, windows, menus, default document,
// preferences, window size, control window and the first drawing.
void InitApplication();
void InitToolkit();
void LoadDialogs();
void OpenDrawingWindow();
void SetUpMenus();
void ChooseWindowSize();
void ShowControlWindow();
// Writes level, initial string and turn angle into the control window.
void ShowControlValues();
// Releases the seventeen dialogs; the first returns the screen to the start mode.
void ReleaseAllDialogs();
