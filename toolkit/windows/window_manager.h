// The window manager: puts windows and dialogs on the screen with their
// frames and title bars and takes them off again, putting back the screen
// they covered or, when it was not saved, having the windows behind redraw
// themselves through update events sent to the program's event handler.
#pragma once

#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/windows/resources.h"

inline constexpr int kTitleBarHeight = 15;
inline constexpr int kTitleMargin = 4;  // between a title bar's ends and its text

// Part codes of LocateWindowPart.
inline constexpr int partNone = 0;
inline constexpr int partMenuBar = 1;
inline constexpr int partContent = 3;

// Areas saved with SaveScreenArea at least this large are kept as two halves.
inline constexpr int kHalfWidth = 250;

// Windows and dialogs whose front-to-back order is kept for hit testing;
// presenting one more forgets the one at the back.
inline constexpr int kMaxStackedWindows = 32;

struct WindowManagerState {
  WindowHead* frontWindow;          // presented last; none after loading
  WindowHead* previousFrontWindow;  // front before it
  SavedImage* savedSingle;          // the screen under the window presented last, in one piece
  SavedImage* savedLeftHalf;        // or in two halves
  SavedImage* savedRightHalf;
  WindowHead* savedFor;  // the window those images belong to
  // The program's event record and dispatcher: update events go there.
  InputEvent* eventRecord;
  void (*handleEvent)();
  // The dialog manager's share of a redraw, registered once at start-up
  // (ConnectDialogManager); a redraw without them stops the program.
  void (*redrawDialogItems)(DlogRecord* dialog, const Rectangle& area);
  void (*setCurrentDialog)(WindowHead* dialog);
  // The windows on the screen as presented, the front one last.
  WindowHead* stack[kMaxStackedWindows];
  int stackCount;
};

extern WindowManagerState windowManager;

// Releases saved images and forgets every window, handler and hook.
void ResetWindowManager();

// Registers the dialog manager's share of a redraw: its items drawn again
// within an area, and the dialog made current.
void SetDialogHooks(void (*redrawDialogItems)(DlogRecord* dialog, const Rectangle& area),
                    void (*setCurrentDialog)(WindowHead* dialog));

// Where update events are written and who handles them (the program's dispatcher).
void SetEventHandler(InputEvent* eventRecord, void (*handleEvent)());

// The first window with that number, or none; no windows at all is fatal.
Window* FindWindowByID(int number);

// Puts a window or dialog on the screen, saving what it covers, and makes it front.
void PresentWindow(WindowHead* window);
// Takes a visible window or dialog off the screen.
void DismissWindow(WindowHead* window);
// Content background (only the columns shared with other, unless other is w),
// outline, and the title bar of kinds 0, 4 and 16.
void DrawWindowFrame(WindowHead& w, const WindowHead& other);
// Stores the title in the record and draws the title bar.
void DrawWindowTitle(WindowHead& w, const char* title);
// Copies a screen area into a new image; large areas go to the two halves
// of the saved background and give none.
SavedImage* SaveScreenArea(int x1, int y1, int x2, int y2);
// Releases an image made by SaveScreenArea.
void ReleaseScreenArea(SavedImage* image);
// Sends update events to the windows and dialogs that the area of w covered.
void RedrawWindowsBehind(const WindowHead& w);
// The part of the screen at (h, v) and, for content, its window or dialog:
// the front-most one on the screen whose content holds the point.
int LocateWindowPart(int h, int v, WindowHead** window);
// Moves a window's top-left corner to (h, v), keeping its size; draws nothing.
void MoveWindowTo(WindowHead* window, int h, int v);
// Gives a window a new content size and presents it again: the old area
// shows the desktop and the windows under it again, and the window keeps its
// corner unless it must move left (or be cut) to stay wholly on the screen.
// A left of 0 or more puts the left edge there first (where the screen allows),
// so a window moved for a wide size comes back to its place.
void ResizeWindow(WindowHead* window, int width, int height, int left = -1);
// The rule ResizeWindow places by: bounds width x height below its top, at
// left or as far left of it as keeps the window wholly on the screen; one
// wider than the screen ends at the last column, one too tall at the last row.
void PlaceWindow(Rectangle& bounds, int width, int height, int left);
