// Start-up and shut-down: the fixed order from process start to the first
// idle moment of the event loop, and the matching release at the end.
#pragma once

// The shell's hooks into the toolkit: the update-event handler and the
// refused-name hook. Set once, after the resets (program/record_resets.h).
void ConnectShell();
// Toolkit, resources, dialogs, windows, menus, default document,
// preferences, window size, control window, the first drawing and the
// start of the undo history.
void InitApplication();

// The steps of InitApplication, in its order; the test fixtures and the
// gallery take the same ones.
// Screen, fonts, the resource file of the current folder, then StartDialogManager.
void InitToolkit();
// The dialog manager and the busy cursor, once the resources are loaded.
void StartDialogManager();
// The eighteen dialogs and the step window into the shell's handles.
void LoadDialogs();
// WIND 601 into the shell's handle; a missing one ends the process.
void OpenDrawingWindow();
// The eight menus into the shell's handles, Edit's Cut, its line, Undo
// and Redo disabled, and the menu bar painted.
void SetUpMenus();
void ChooseWindowSize();
// Presents the control window with its items and default button; it
// becomes the current port.
void ShowControlWindow();
// Writes level, initial string and turn angle into the control window.
void ShowControlValues();
// Releases the eighteen dialogs; the first returns the screen to the start mode.
void ReleaseAllDialogs();
