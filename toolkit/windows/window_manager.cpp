// Sections: state, lookup, presenting and dismissing, frames and titles,
// saved screen areas, redraw behind, hit testing, moving and sizing.
#include "toolkit/windows/window_manager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/bounded_text.h"
#include "platform/check.h"
#include "platform/fatal.h"
#include "platform/screen.h"
#include "toolkit/graphics/colour_roles.h"
#include "toolkit/graphics/text.h"

// The window pointers here are borrowed, while the three saved images are owned and end in
// ReleaseScreenArea. Images are held for one window at a time, savedFor, so presenting a second
// window gives up the picture under the first.
WindowManagerState windowManager;

namespace {

bool HasTitleBar(const WindowHead& w) {
  return w.kind == 0 || w.kind == 4 || w.kind == 16;
}

void ReleaseSaved() {
  ReleaseScreenArea(windowManager.savedSingle);
  ReleaseScreenArea(windowManager.savedLeftHalf);
  ReleaseScreenArea(windowManager.savedRightHalf);
  windowManager.savedSingle = nullptr;
  windowManager.savedLeftHalf = nullptr;
  windowManager.savedRightHalf = nullptr;
  windowManager.savedFor = nullptr;
}

// Null after a failed allocation is an ordinary result: callers retry or do without, and
// DismissWindow then redraws the windows behind.
SavedImage* NewImage(int x1, int y1, int x2, int y2) {
  SavedImage* image = new (std::nothrow) SavedImage{};
  if (image == nullptr) return nullptr;
  SaveImage(x1, y1, x2, y2, *image);
  return image;
}

// Fills the one shared event record without calling the handler, so that the frame can be drawn in
// between. Dispatch has to follow before the next SendUpdate overwrites the record.
void SendUpdate(WindowHead* window) {
  if (windowManager.eventRecord == nullptr) return;
  InputEvent& event = *windowManager.eventRecord;
  event.kind = Update;
  // Going through uint16_t stops sign extension: number -1 arrives as 65535, not 4294967295.
  event.message = static_cast<uint32_t>(static_cast<uint16_t>(window->number));
  event.window = window;
  event.pressH = 0;
  event.pressV = 0;
}

void Dispatch() {
  if (windowManager.handleEvent != nullptr) windowManager.handleEvent();
}

// All four edges count as inside. The title bar lies above bounds.top, so a point on it is not
// contained.
bool Contains(const WindowHead& w, int h, int v) {
  const Rectangle& r = w.bounds;
  return w.visible && r.left <= h && h <= r.right && r.top <= v && v <= r.bottom;
}

void Unstack(const WindowHead* w) {
  int kept = 0;
  for (int i = 0; i < windowManager.stackCount; ++i) {
    if (windowManager.stack[i] != w) windowManager.stack[kept++] = windowManager.stack[i];
  }
  windowManager.stackCount = kept;
}

void StackOnTop(WindowHead* w) {
  // Removing w first keeps it from being listed twice when it is presented again, and lets a full
  // stack that already holds it keep all its other windows.
  Unstack(w);
  if (windowManager.stackCount == kMaxStackedWindows) {
    std::copy(windowManager.stack + 1, windowManager.stack + kMaxStackedWindows,
              windowManager.stack);
    --windowManager.stackCount;
  }
  windowManager.stack[windowManager.stackCount++] = w;
}

}  // namespace

// ---- state -----------------------------------------------------------------

void ResetWindowManager() {
  // The images go first, because the assignment below overwrites the pointers to them.
  ReleaseSaved();
  windowManager = WindowManagerState{};
}

void SetDialogHooks(void (*redrawDialogItems)(DlogRecord* dialog, const Rectangle& area),
                    void (*setCurrentDialog)(WindowHead* dialog)) {
  windowManager.redrawDialogItems = redrawDialogItems;
  windowManager.setCurrentDialog = setCurrentDialog;
}

void SetEventHandler(InputEvent* eventRecord, void (*handleEvent)()) {
  windowManager.eventRecord = eventRecord;
  windowManager.handleEvent = handleEvent;
}

// ---- lookup ----------------------------------------------------------------

Window* FindWindowByID(int number) {
  if (resources.headWindow == nullptr) EndWithMessage("Error: headWindow is null", 1);
  for (Window* w = resources.headWindow; w != nullptr; w = w->next) {
    if (w->number == number) return w;
  }
  return nullptr;
}

// ---- presenting and dismissing -----------------------------------------------

void PresentWindow(WindowHead* w) {
  if (w == nullptr) return;
  ReleaseSaved();
  HideMouseCursor();
  const Rectangle& r = w->bounds;
  // The title bar rows are saved even for kinds that have no title bar, and DismissWindow restores
  // at the same corner. Saving must come before DrawWindowFrame, or the image would show the
  // window itself. A null result means that the area went to the two halves or that nothing was
  // saved.
  windowManager.savedSingle = SaveScreenArea(r.left, r.top - kTitleBarHeight, r.right, r.bottom);
  // Set only after saving, since the retry in SaveScreenArea calls ReleaseSaved, which clears
  // savedFor.
  windowManager.savedFor = w;
  DrawWindowFrame(*w, *w);
  // The first window presented becomes its own predecessor: presenting A, B and C in turn gives A,
  // A and B here.
  windowManager.previousFrontWindow =
      windowManager.previousFrontWindow == nullptr ? w : windowManager.frontWindow;
  windowManager.frontWindow = w;
  StackOnTop(w);
  ShowMouseCursor();
  w->visible = 1;
}

void DismissWindow(WindowHead* w) {
  if (w == nullptr || !w->visible) return;
  HideMouseCursor();
  // Cleared before anything is redrawn, so that RedrawWindowsBehind passes over this window even
  // when it is previousFrontWindow itself.
  w->visible = 0;
  Unstack(w);
  const Rectangle& r = w->bounds;
  SelectColor(kDesktopColor);
  DrawRectangle(kShapeFilled, r.left, r.top - kTitleBarHeight, r.right, r.bottom);
  SelectColor(kOutlineColor);
  // The saved images show what lay under the window presented last; put
  // them under any other window and the screen is garbage.
  bool restored = false;
  bool own = windowManager.savedFor == w;
  if (!own) {
    // Keep them for the window they belong to.
  } else if (windowManager.savedSingle != nullptr) {
    RestoreImage(r.left, r.top - kTitleBarHeight, *windowManager.savedSingle, kRestoreAsSaved);
    restored = true;
  } else if (windowManager.savedLeftHalf != nullptr) {
    RestoreImage(r.left, r.top - kTitleBarHeight, *windowManager.savedLeftHalf, kRestoreAsSaved);
    if (windowManager.savedRightHalf != nullptr) {
      RestoreImage(r.left + kHalfWidth, r.top - kTitleBarHeight, *windowManager.savedRightHalf,
                   kRestoreAsSaved);
    }
    restored = true;
  }
  if (own) ReleaseSaved();
  // Reached when the images belong to another window, and also when w is savedFor but memory for
  // its images ran out.
  if (!restored) RedrawWindowsBehind(*w);
  windowManager.frontWindow = windowManager.previousFrontWindow;
  TARVO_CHECK(windowManager.setCurrentDialog != nullptr,
              "the setCurrentDialog hook is not registered");
  windowManager.setCurrentDialog(windowManager.previousFrontWindow);
  ShowMouseCursor();
}

// ---- frames and titles -------------------------------------------------------

void DrawWindowFrame(WindowHead& w, const WindowHead& other) {
  HideMouseCursor();
  const Rectangle& r = w.bounds;
  SelectColor(kContentColor);
  if (&w == &other) {
    DrawRectangle(kShapeFilled, r.left, r.top, r.right, r.bottom);
  } else {
    // Only the columns shared with other are refilled, over the full height of w. With w at
    // columns 10 to 100 and other at 200 to 300 there are none, so the fill is skipped and the
    // outline is still drawn.
    int left = std::max(r.left, other.bounds.left);
    int right = std::min(r.right, other.bounds.right);
    if (left <= right) DrawRectangle(kShapeFilled, left, r.top, right, r.bottom);
  }
  SelectColor(kOutlineColor);
  DrawRectangle(kShapeOutline, r.left, r.top, r.right, r.bottom);
  if (HasTitleBar(w)) {
    // DrawWindowTitle copies its argument into w.title, so handing it w.title directly would make
    // source and destination the same buffer.
    char title[kWindowTitleSize];
    CopyText(title, w.title);
    DrawWindowTitle(w, title);
  }
}

void DrawWindowTitle(WindowHead& w, const char* title) {
  CopyText(w.title, title);
  const Rectangle& r = w.bounds;
  HideMouseCursor();
  SelectColor(kTitleBarColor);
  DrawRectangle(kShapeFilled, r.left, r.top - kTitleBarHeight, r.right, r.top);
  int length = static_cast<int>(std::strlen(w.title));
  // A first estimate that halves the length in whole characters: between columns 100 and 300 with
  // a charWidth of 8, titles of 10 and of 11 characters both start at 200 - 40 = 160.
  int x = (r.left + r.right) / 2 - (length / 2) * text.charWidth;
  // A title wider than its bar is shortened with an ellipsis and centred by
  // its measured width; nothing of it is drawn outside the bar, so the
  // next title leaves nothing of this one behind.
  char shown[kWindowTitleSize];
  CopyText(shown, w.title);
  if (x < r.left + kTitleMargin || x + TextPixelWidth(shown) > r.right - kTitleMargin) {
    FitTextWithEllipsis(w.title, r.right - r.left - 2 * kTitleMargin, shown, sizeof shown);
    x = (r.left + r.right) / 2 - TextPixelWidth(shown) / 2;
  }
  SetClipBox(r.left + 1, r.top - kTitleBarHeight + 1, r.right - 1, r.top - 1);
  SelectColor(kOutlineColor);
  MovePen(x, r.top - 13);
  DrawTextAtPen(shown);
  // The clip box is widened again before the outline is drawn, because the bar's border lies just
  // outside the box used for the text.
  SetClipBox(0, 0, 639, 479);
  DrawRectangle(kShapeOutline, r.left, r.top - kTitleBarHeight, r.right, r.top);
}

// ---- saved screen areas ------------------------------------------------------

SavedImage* SaveScreenArea(int x1, int y1, int x2, int y2) {
  // Both limits must be reached. A window 275 wide with 223 content rows qualifies, as
  // PresentWindow adds the 15 title bar rows to make 238. The left half then takes 250 columns and
  // the right half the rest.
  if (x2 - x1 >= 275 && y2 - y1 >= 238) {
    ReleaseScreenArea(windowManager.savedLeftHalf);
    ReleaseScreenArea(windowManager.savedRightHalf);
    windowManager.savedLeftHalf = NewImage(x1, y1, x1 + kHalfWidth, y2);
    windowManager.savedRightHalf = nullptr;
    if (windowManager.savedLeftHalf != nullptr) {
      windowManager.savedRightHalf = NewImage(x1 + kHalfWidth, y1, x2, y2);
      if (windowManager.savedRightHalf == nullptr) {
        // One half alone cannot restore the area. Dropping it leaves DismissWindow with no image,
        // so it redraws the windows behind instead.
        ReleaseScreenArea(windowManager.savedLeftHalf);
        windowManager.savedLeftHalf = nullptr;
      }
    }
    return nullptr;
  }
  SavedImage* image = NewImage(x1, y1, x2, y2);
  if (image == nullptr) {
    // Gives up the images still held, to free memory for one more try; a second failure returns
    // null.
    ReleaseSaved();
    image = NewImage(x1, y1, x2, y2);
  }
  return image;
}

void ReleaseScreenArea(SavedImage* image) {
  delete image;
}

// ---- redraw behind -----------------------------------------------------------

void RedrawWindowsBehind(const WindowHead& w) {
  // Later drawing covers earlier, so plain windows come first in file order, then dialogs, and
  // previousFrontWindow last to end up on top. For each one the event is filled, the frame drawn
  // and only then the handler called, so that it runs after the background is laid down.
  const Rectangle& area = w.bounds;
  for (Window* p = resources.headWindow; p != nullptr; p = p->next) {
    if (!p->visible || p->bounds.left > area.right) continue;
    SendUpdate(p);
    DrawWindowFrame(*p, w);
    Dispatch();
  }
  for (DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    if (!d->visible || d == windowManager.previousFrontWindow || d->bounds.left > area.right ||
        area.left > d->bounds.right) {
      continue;
    }
    SendUpdate(d);
    DrawWindowFrame(*d, w);
    TARVO_CHECK(windowManager.redrawDialogItems != nullptr,
                "the redrawDialogItems hook is not registered");
    windowManager.redrawDialogItems(d, area);
    Dispatch();
  }
  WindowHead* previous = windowManager.previousFrontWindow;
  if (previous != nullptr && previous->visible) {
    SendUpdate(previous);
    DrawWindowFrame(*previous, w);
    // Finding previous on the dialog list tells a dialog from a plain window, and yields the
    // DlogRecord pointer that the hook takes.
    for (DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
      if (d == previous) {
        TARVO_CHECK(windowManager.redrawDialogItems != nullptr,
                    "the redrawDialogItems hook is not registered");
        windowManager.redrawDialogItems(d, area);
        break;
      }
    }
    TARVO_CHECK(windowManager.setCurrentDialog != nullptr,
                "the setCurrentDialog hook is not registered");
    windowManager.setCurrentDialog(previous);
    Dispatch();
  }
}

// ---- hit testing -------------------------------------------------------------

int LocateWindowPart(int h, int v, WindowHead** window) {
  // The menu bar rows, 0 to 19, win over any window reaching into them. Here and for partNone
  // *window is left as it was, so callers must check the part code first.
  if (v < 20) return partMenuBar;
  WindowHead* found = nullptr;
  // Front to back as presented; then any shown without being presented,
  // dialogs first, in file order.
  for (int i = windowManager.stackCount - 1; i >= 0 && found == nullptr; --i) {
    if (Contains(*windowManager.stack[i], h, v)) found = windowManager.stack[i];
  }
  for (DlogRecord* d = resources.headDialog; d != nullptr && found == nullptr; d = d->next) {
    if (Contains(*d, h, v)) found = d;
  }
  for (Window* w = resources.headWindow; w != nullptr && found == nullptr; w = w->next) {
    if (Contains(*w, h, v)) found = w;
  }
  if (found == nullptr) return partNone;
  if (window != nullptr) *window = found;
  return partContent;
}

// ---- moving and sizing -------------------------------------------------------

void MoveWindowTo(WindowHead* window, int h, int v) {
  if (window == nullptr) return;
  Rectangle& r = window->bounds;
  // The size is taken before SetRectangle overwrites the same rectangle. Move a window before
  // presenting it, since DismissWindow erases and restores at the bounds it finds.
  int width = r.right - r.left;
  int height = r.bottom - r.top;
  SetRectangle(r, h, v, h + width, v + height);
}

void PlaceWindow(Rectangle& bounds, int width, int height, int left) {
  const int lastColumn = kScreenWidth - 1;
  const int lastRow = kScreenHeight - 1;
  // If kScreenWidth is 640, width 500 with left 200 gives min(200, 139) = 139 and a right edge of
  // 639. Width 700 gives -61, raised to 0, and the right edge is cut to 639. The top is read but
  // not changed, so it must be set beforehand.
  left = std::max(0, std::min(left, lastColumn - width));
  bounds.left = static_cast<int16_t>(left);
  bounds.right = static_cast<int16_t>(std::min(left + width, lastColumn));
  bounds.bottom = static_cast<int16_t>(std::min(bounds.top + height, lastRow));
}

void ResizeWindow(WindowHead* window, int width, int height, int preferredLeft) {
  if (window == nullptr) return;
  Rectangle& r = window->bounds;
  // What the old area covered comes back: the desktop, and the windows
  // under it redrawn, before the window is presented at its new size.
  WindowHead oldArea{};
  // Copied now because PlaceWindow changes r in place. The top is raised so that the area handed
  // to the windows behind includes the title bar.
  oldArea.bounds = r;
  oldArea.bounds.top = static_cast<int16_t>(r.top - kTitleBarHeight);
  bool wasVisible = window->visible != 0;
  // Hidden so that the redraw below skips this window; PresentWindow shows it again. The redraw
  // must come first, or the newly saved image would lack the windows underneath.
  window->visible = 0;
  SelectColor(kDesktopColor);
  DrawRectangle(kShapeFilled, r.left, r.top - kTitleBarHeight, r.right, r.bottom);
  SelectColor(kOutlineColor);
  PlaceWindow(r, width, height, preferredLeft >= 0 ? preferredLeft : r.left);
  if (wasVisible) RedrawWindowsBehind(oldArea);
  PresentWindow(window);
}
