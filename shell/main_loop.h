// The top of the program: the event loop and the dispatcher that routes
// presses, command keys, Return, close requests and update events.
#pragma once

// Start-up, the document given (startFile) or the recovered one opened,
// the event loop until a quit, shut-down; the exit status. The deepest
// level of each drawing is drawn on `threads` threads.
int RunProgram(const char* startFile = nullptr, int threads = 1);
// After InitApplication: the document given or the recovered one opened,
// then as RunLoopUntilQuit.
int RunAfterStartUp(const char* startFile = nullptr);
// After start-up: the document taken as saved, the loop until a quit, then
// shut-down; the exit status.
int RunEventLoop();
// The loop until a quit, then shut-down, the document's state as it is.
int RunLoopUntilQuit();
// One turn of the loop: the busy indicator cleared, one event waited for
// into shell.theEvent and handled, and what it changed made an undo step.
void RunOneEvent();
// Dispatches the event in shell.theEvent; also called by the window manager
// for every update event it sends. Ctrl chords go to the Edit menu.
void HandleEvent();
void HandleMouseDown();
// A press on the control window; true when it edited a field and a press
// outside the field ended the edit: that press is then in shell.theEvent.
bool HandleControlClick();
