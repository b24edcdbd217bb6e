// The program's own resource file, data/XResource, loaded with the real
// loader and held against what the program looks up and how the toolkit
// lays it out on the 640 x 480 screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "accessories/help_viewer.h"
#include "shell/resource_numbers.h"
#include "toolkit/dialogs/dialog_manager.h"
#include "toolkit/graphics/text.h"
#include "toolkit/windows/resources.h"
#include "tools/figure_window.h"

namespace {

// The screen and font metrics below are written out here and not taken from the toolkit's headers,
// so the fit checks measure the resource file against these numbers. A change in the toolkit's
// layout does not reach them by itself and has to be repeated here.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kMenuBarBottom = 20;  // rows 0..20 belong to the bar
constexpr int kTitleBarHeight = 15;
constexpr int kBusyIndicatorLeft = 550;
constexpr int kCharWidth = 6;  // text font
constexpr int kLineHeight = 12;
// Each line of text is counted as 14 px high, the 12 px of the font and 2 px of spacing. Both the
// wrapped text boxes and the pull-down menus are measured with it, so two lines need 28 px.
constexpr int kLineSpacing = kLineHeight + 2;
constexpr int kEditCharWidth = 8;  // edit font
constexpr int kFieldInset = 2;
constexpr int kDefaultOutline = 3;  // the default button's outline stands 3 px outside it
constexpr int kScrollBarWidth = 15;
constexpr int kListTextInset = 4;

// An inclusive box of screen pixels.
struct Box {
  int left;
  int top;
  int right;
  int bottom;
};

// Edges are inclusive, so boxes that share one column or row of pixels overlap. A box ending at
// column 10 collides with one starting at 10 and is clear of one starting at 11.
bool Overlap(const Box& a, const Box& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

std::string Describe(const Box& box) {
  return "(" + std::to_string(box.left) + "," + std::to_string(box.top) + ")-(" +
         std::to_string(box.right) + "," + std::to_string(box.bottom) + ")";
}

// This is the difference of the edges, one less than the pixels an inclusive rectangle covers:
// left 0 and right 18 give 18, though 19 columns are drawn. The picture checks add the 1 back
// where they compare with a pixel count.
int Width(const Rectangle& r) {
  return r.right - r.left;
}
int Height(const Rectangle& r) {
  return r.bottom - r.top;
}

// These are window kinds. Item kinds have a separate numbering, in which 4 is a button, so the
// helpers for the two must not be mixed.
bool HasTitleBar(int16_t kind) {
  return kind == 0 || kind == 4 || kind == 16;
}

// A window's screen area with its title bar.
Box WindowArea(const Rectangle& bounds, int16_t kind) {
  // The title bar stands above the bounds, so only the top edge moves. A titled window with
  // bounds.top 36 covers the screen from row 21 down.
  int titleBar = HasTitleBar(kind) ? kTitleBarHeight : 0;
  return {bounds.left, bounds.top - titleBar, bounds.right, bounds.bottom};
}

// Where a modal dialog stands once it is opened: centred, keeping its size.
Rectangle Centred(const Rectangle& bounds) {
  // The division drops an odd pixel, so the margins may differ by one: a width of 301 gives left
  // 169 and right 470, leaving 170 on the right.
  int left = (kScreenWidth - Width(bounds)) / 2;
  int top = (kScreenHeight - Height(bounds)) / 2;
  // A Rectangle is filled in the order top, left, bottom, right. Far edges are the near edge plus
  // the old extent, which keeps the size exact whatever the rounding did. The casts are needed
  // because narrowing int inside braces is an error.
  return {static_cast<int16_t>(top), static_cast<int16_t>(left),
          static_cast<int16_t>(top + Height(bounds)), static_cast<int16_t>(left + Width(bounds))};
}

// How many lines the word-wrapping text box makes of text in a box of this
// width with the text font.
int WrappedLineCount(std::string rest, int width) {
  // Only whole characters count, so a width of 89 holds 14 characters of 6 px, the same as a width
  // of 84.
  const size_t capacity = width > 0 ? static_cast<size_t>(width / kCharWidth) : 0;
  // With no room for one character the loop below would cut pieces of length 0 and never end. The
  // 1000 stands for "does not fit": at 14 px a line it exceeds the height of any box on this
  // screen. Empty text needs no line even here.
  if (capacity == 0) return rest.empty() ? 0 : 1000;
  int lines = 0;
  // Text that is short enough still goes round the loop while it holds a line break, since the
  // break splits it whatever its length.
  while (rest.size() > capacity || rest.find_first_of("\r\n") != std::string::npos) {
    size_t n = 0;
    size_t lineFeed = rest.find('\n');
    size_t carriageReturn = rest.find('\r');
    // The break is removed together with its line, hence the + 1. The line feed is looked at
    // first, so a "\r\n" pair ends one line and not two. A break at index capacity is not taken
    // here: "hello\nx" with capacity 5 is cut after "hello", the break then uses up a line of its
    // own, and the count is 3.
    if (lineFeed != std::string::npos && lineFeed < capacity) {
      n = lineFeed + 1;
    } else if (carriageReturn != std::string::npos && carriageReturn < capacity) {
      n = carriageReturn + 1;
    } else {
      // The search runs backwards from the capacity to find the last blank that keeps the line
      // within it. A blank exactly at index capacity counts, because the line ends before it. The
      // blank stays at the head of the next line, and the search stops at 1 so that this leading
      // blank is not chosen again, which would cut nothing off.
      for (size_t k = std::min(capacity, rest.size() - 1); k >= 1 && n == 0; --k) {
        if (rest[k] == ' ') n = k;
      }
      // A word longer than the line is cut at the capacity: ten letters at capacity 5 become two
      // lines. It also guarantees that every pass removes something.
      if (n == 0) n = capacity;
    }
    rest.erase(0, n);
    ++lines;
  }
  // What is left fits on a last line. Text that ends in a line break leaves nothing here, so the
  // break adds no empty line.
  if (!rest.empty()) ++lines;
  return lines;
}

// Empty when text fits the box (relative rectangle) by the layout metrics.
std::string TextFitProblem(const std::string& text, const Rectangle& box) {
  // The result is a sentence and not a bool so that a test comparing it with "" prints the text,
  // the lines needed and the box when it fails.
  int lines = WrappedLineCount(text, Width(box));
  if (lines * kLineSpacing <= Height(box)) return "";
  return "'" + text + "' needs " + std::to_string(lines) + " lines, box is " +
         std::to_string(Width(box)) + " x " + std::to_string(Height(box));
}

// Only the top and left edges move in, while right and bottom stay, so this models text that
// starts at an offset and may run up to the far edges. Width falls by left and height by top.
Rectangle Shrunk(const Rectangle& r, int top, int left) {
  return {static_cast<int16_t>(r.top + top), static_cast<int16_t>(r.left + left), r.bottom,
          r.right};
}

bool IsButton(int16_t kind) {
  return kind == 4 || kind == 5;
}
bool IsCheckBox(int16_t kind) {
  return kind == 6 || kind == 7;
}
bool IsRadioButton(int16_t kind) {
  return kind == 8 || kind == 9;
}
bool IsPicture(int16_t kind) {
  return kind == 10 || kind == 11;
}
bool IsField(int16_t kind) {
  return kind == 2 || kind == 3;
}
// The range includes the field kinds 2 and 3. Code that treats fields differently has to ask
// IsField before it asks this.
bool ShowsText(int16_t kind) {
  return kind >= 0 && kind <= 3;
}

// Empty when a push button's centred label stays on one line inside it.
std::string ButtonLabelProblem(const DialogItem& item) {
  const Rectangle& r = item.rect;
  int n = static_cast<int>(std::strlen(item.text));
  // The label's line is centred by taking half its 12 px from the middle of the button. In a
  // button 10 px high this gives 5 - 6 = -1, above the top edge, and the last check below reports
  // it.
  int labelTop = r.top + Height(r) / 2 - kLineHeight / 2;
  // Half the label is rounded up to a whole character, so a label of odd length starts half a
  // character further left. Three letters are 18 px wide, but in a button of width 18 they would
  // start at 9 - 12 = -3, so such a label needs a width of 24.
  int labelLeft = (r.left + r.right) / 2 - ((n + 1) / 2) * kCharWidth;
  if (n * kCharWidth > Width(r)) return "label wider than the button";
  if (labelLeft < r.left) return "label starts left of the button";
  if (n > (r.right - labelLeft) / kCharWidth) return "label wraps";
  if (labelTop < r.top || labelTop + kLineHeight > r.bottom) return "label taller than the button";
  return "";
}

class XResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The resource lists are global and shared by all tests in the process. They are emptied
    // before loading, so nothing another test left behind is found, and emptied again in TearDown.
    ResetResources();
    ResetText();  // the pull-down rectangles take the text font's metrics
    // LoadResourceFile takes no path, so the data directory is made the current one for the length
    // of the call. The old directory is put back so that later tests resolve relative paths as
    // before.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(TARVO_SOURCE_DIR "/data");
    LoadResourceFile();
    std::filesystem::current_path(previous);
  }
  void TearDown() override { ResetResources(); }

  // Returns the first record with this number, or null when there is none. Callers in the tests
  // assert on the result before they use it. A second record with the same number would never be
  // found this way.
  static const DlogRecord* Dialog(int16_t id) {
    for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next)
      if (d->number == id) return d;
    return nullptr;
  }
  // A dialog names its item list by itemListId, which need not equal the dialog's own number. The
  // dialog must not be null; the result is null if no list has that id.
  static const ItemList* Items(const DlogRecord* dialog) {
    for (const ItemList* list = resources.headDITL; list != nullptr; list = list->next)
      if (list->id == dialog->itemListId) return list;
    return nullptr;
  }
  // Items are numbered from 1 in list order, so number 1 is the head of the list. A missing
  // dialog, a missing item list and a number past the end all come back as null, which lets the
  // tests check once.
  static const DialogItem* Item(int16_t dialogId, int number) {
    const DlogRecord* dialog = Dialog(dialogId);
    if (dialog == nullptr) return nullptr;
    const ItemList* list = Items(dialog);
    if (list == nullptr) return nullptr;
    const DialogItem* item = list->items;
    for (int i = 1; item != nullptr && i < number; ++i)
      item = item->next;
    return item;
  }
  // The vector's index is one less than the item number, which is why messages built from it add
  // 1. The list must not be null.
  static std::vector<const DialogItem*> AllItems(const ItemList* list) {
    std::vector<const DialogItem*> items;
    for (const DialogItem* item = list->items; item != nullptr; item = item->next)
      items.push_back(item);
    return items;
  }
  // Like the other finders, this takes the first match and gives null for none; the pointer
  // belongs to the global lists and is good until ResetResources.
  static const Window* FindWindow(int16_t id) {
    for (const Window* w = resources.headWindow; w != nullptr; w = w->next)
      if (w->number == id) return w;
    return nullptr;
  }
  static const Menu* FindMenu(int16_t id) {
    for (const Menu* m = resources.headMenu; m != nullptr; m = m->next)
      if (m->menuId == id) return m;
    return nullptr;
  }
  static const Picture* FindPicture(int16_t id) {
    for (const Picture* p = resources.headPicture; p != nullptr; p = p->next)
      if (p->number == id) return p;
    return nullptr;
  }
  // A modal dialog's screen rectangle once opened; the two windows that stay
  // on the screen are shown where the file puts them.
  static Rectangle ShownBounds(const DlogRecord* dialog) {
    // These two are the dialogs whose place in the file matters. For the others only the size
    // counts, since Centred replaces the position.
    if (dialog->number == kControlWindow || dialog->number == kStepWindow) return dialog->bounds;
    return Centred(dialog->bounds);
  }
};

// Every dialog the program looks up, with the number of items it reaches.
struct DialogNeed {
  int16_t id;
  // This is a lower bound, so a dialog may have further items such as plain captions. With 0 only
  // the dialog and its item list have to exist.
  int minimumItems;
  const char* role;
};
// The table is used in two directions: each row must be in the file, and the number of rows must
// equal the number of DLOG records. A dialog added to the file therefore needs a row here too.
constexpr DialogNeed kDialogNeeds[] = {
    {kAboutDialog, 2, "About box"},
    {kHelpDialog, 2, "help viewer"},
    {kPreferencesDialog, 10, "preferences"},
    {kYesNoDialog, 2, "yes/no question"},
    {kQuitDialog, 3, "quit question"},
    {kOpenQuestionDialog, 3, "open question"},
    {kReplaceDialog, 3, "replace question"},
    {kStopDialog, 2, "stop question"},
    {kControlWindow, 23, "control window"},
    {kAlertDialog, 3, "error alert"},
    {kStringDialog, 4, "string entry"},
    {kNumberDialog, 4, "number entry"},
    {kViewAnglesDialog, 22, "view angles"},
    {kZoomDialog, 12, "zoom"},
    {kStartPositionDialog, 17, "start position"},
    {kStartHeadingsDialog, 17, "start headings"},
    {kStepWindow, 20, "step window"},
    {kStepLengthDialog, 6, "step length"},
    {kSaveLevelDialog, 4, "level to save"},
    {kColourDialog, 0, "colour dialog"},
    {kGetFileDialog, 4, "get-file dialog"},
    {kPutFileDialog, 5, "put-file dialog"},
};

// kHidden: a blank item that keeps its number for a role the user never sees.
enum class Role { kButton, kEditField, kFramedText, kCheckBox, kShownText, kArea, kHidden };

struct ItemNeed {
  int16_t dialog;
  // Counted from 1, as Item() expects.
  int item;
  Role role;
  const char* what;
};
// Literal numbers and named constants both mean positions in the dialog's item list, so inserting
// an item in the file shifts all those after it. The view angle buttons are reached by offset from
// the first one and must stay in the order Y, X, Z, step. Items without a row, such as preferences
// item 5, have no kind asserted here; the geometry and label tests still cover them.
constexpr ItemNeed kItemNeeds[] = {
    {kAboutDialog, 1, Role::kButton, "OK"},
    {kHelpDialog, 1, Role::kButton, "close"},
    {kHelpDialog, 2, Role::kArea, "topic list"},
    {kPreferencesDialog, 1, Role::kButton, "OK"},
    {kPreferencesDialog, 2, Role::kButton, "cancel"},
    {kPreferencesDialog, 3, Role::kHidden, "byte 0, kept only"},
    {kPreferencesDialog, 4, Role::kEditField, "preference text"},
    {kPreferencesDialog, 6, Role::kHidden, "byte 1, kept only"},
    {kPreferencesDialog, 7, Role::kHidden, "byte 2, kept only"},
    {kPreferencesDialog, 8, Role::kCheckBox, "auto repeat"},
    {kPreferencesDialog, 9, Role::kCheckBox, "auto redraw"},
    {kPreferencesDialog, 10, Role::kCheckBox, "step mode"},
    {kYesNoDialog, 1, Role::kButton, "yes"},
    {kYesNoDialog, 2, Role::kButton, "no"},
    {kQuitDialog, 1, Role::kButton, "save"},
    {kQuitDialog, 2, Role::kButton, "cancel"},
    {kQuitDialog, 3, Role::kButton, "don't save"},
    {kOpenQuestionDialog, 1, Role::kButton, "save"},
    {kOpenQuestionDialog, 2, Role::kButton, "cancel"},
    {kOpenQuestionDialog, 3, Role::kButton, "don't save"},
    {kReplaceDialog, 1, Role::kButton, "replace"},
    {kReplaceDialog, 2, Role::kButton, "cancel"},
    {kReplaceDialog, kReplaceQuestionItem, Role::kShownText, "the question"},
    {kStopDialog, 1, Role::kButton, "stop"},
    {kStopDialog, 2, Role::kButton, "go on"},
    {kControlWindow, kDrawButton, Role::kButton, "Draw"},
    {kControlWindow, kInitialStringBox, Role::kFramedText, "initial string"},
    {kControlWindow, kLevelField, Role::kEditField, "level"},
    {kControlWindow, kLevelDownButton, Role::kButton, "level down"},
    {kControlWindow, kLevelUpButton, Role::kButton, "level up"},
    {kControlWindow, kTurnAngleDownButton, Role::kButton, "turn angle down"},
    {kControlWindow, kTurnAngleField, Role::kEditField, "turn angle"},
    {kControlWindow, kTurnAngleUpButton, Role::kButton, "turn angle up"},
    {kControlWindow, kRotateRightButton, Role::kButton, "view"},
    {kControlWindow, kRotateLeftButton, Role::kButton, "view"},
    {kControlWindow, kRotateDownButton, Role::kButton, "view"},
    {kControlWindow, kRotateUpButton, Role::kButton, "view"},
    {kControlWindow, kZoomInButton, Role::kButton, "zoom in"},
    {kControlWindow, kZoomOutButton, Role::kButton, "zoom out"},
    {kControlWindow, kRotateLeftDownButton, Role::kButton, "view"},
    {kControlWindow, kRotateLeftUpButton, Role::kButton, "view"},
    {kControlWindow, kRotateRightUpButton, Role::kButton, "view"},
    {kControlWindow, kRotateRightDownButton, Role::kButton, "view"},
    {kAlertDialog, 1, Role::kButton, "OK"},
    {kAlertDialog, 2, Role::kHidden, "Escape's answer; OK is the one button"},
    {kAlertDialog, 3, Role::kShownText, "message"},
    {kStringDialog, 1, Role::kButton, "OK"},
    {kStringDialog, 2, Role::kButton, "cancel"},
    {kStringDialog, kEntryField, Role::kEditField, "string"},
    {kStringDialog, kEntryPrompt, Role::kShownText, "prompt"},
    {kNumberDialog, 1, Role::kButton, "OK"},
    {kNumberDialog, 2, Role::kButton, "cancel"},
    {kNumberDialog, kEntryField, Role::kEditField, "number"},
    {kNumberDialog, kEntryPrompt, Role::kShownText, "prompt"},
    {kViewAnglesDialog, 1, Role::kButton, "OK"},
    {kViewAnglesDialog, 2, Role::kButton, "cancel"},
    {kViewAnglesDialog, kViewAngleYField, Role::kEditField, "Y angle"},
    {kViewAnglesDialog, kViewAngleXField, Role::kEditField, "X angle"},
    {kViewAnglesDialog, kViewAngleZField, Role::kEditField, "Z angle"},
    {kViewAnglesDialog, kViewAngleStepField, Role::kEditField, "angle step"},
    {kViewAnglesDialog, kFirstAngleDownButton, Role::kButton, "Y down"},
    {kViewAnglesDialog, kFirstAngleDownButton + 1, Role::kButton, "X down"},
    {kViewAnglesDialog, kFirstAngleDownButton + 2, Role::kButton, "Z down"},
    {kViewAnglesDialog, kFirstAngleDownButton + 3, Role::kButton, "step down"},
    {kViewAnglesDialog, kFirstAngleUpButton, Role::kButton, "Y up"},
    {kViewAnglesDialog, kFirstAngleUpButton + 1, Role::kButton, "X up"},
    {kViewAnglesDialog, kFirstAngleUpButton + 2, Role::kButton, "Z up"},
    {kViewAnglesDialog, kFirstAngleUpButton + 3, Role::kButton, "step up"},
    {kZoomDialog, 1, Role::kButton, "OK"},
    {kZoomDialog, 2, Role::kButton, "cancel"},
    {kZoomDialog, kZoomField, Role::kEditField, "zoom"},
    {kZoomDialog, kZoomStepField, Role::kEditField, "zoom step"},
    {kZoomDialog, kZoomDownButton, Role::kButton, "zoom down"},
    {kZoomDialog, kZoomStepDownButton, Role::kButton, "step down"},
    {kZoomDialog, kZoomUpButton, Role::kButton, "zoom up"},
    {kZoomDialog, kZoomStepUpButton, Role::kButton, "step up"},
    {kStartPositionDialog, 1, Role::kButton, "OK"},
    {kStartPositionDialog, 2, Role::kButton, "cancel"},
    {kStartPositionDialog, kStartXField, Role::kEditField, "x"},
    {kStartPositionDialog, kStartYField, Role::kEditField, "y"},
    {kStartPositionDialog, kStartZField, Role::kEditField, "z"},
    {kStartPositionDialog, kStartXDownButton, Role::kButton, "x down"},
    {kStartPositionDialog, kStartYDownButton, Role::kButton, "y down"},
    {kStartPositionDialog, kStartZDownButton, Role::kButton, "z down"},
    {kStartPositionDialog, kStartXUpButton, Role::kButton, "x up"},
    {kStartPositionDialog, kStartYUpButton, Role::kButton, "y up"},
    {kStartPositionDialog, kStartZUpButton, Role::kButton, "z up"},
    {kStartHeadingsDialog, 1, Role::kButton, "OK"},
    {kStartHeadingsDialog, 2, Role::kButton, "cancel"},
    {kStartHeadingsDialog, kHeadingXZField, Role::kEditField, "XZ"},
    {kStartHeadingsDialog, kHeadingYZField, Role::kEditField, "YZ"},
    {kStartHeadingsDialog, kHeadingXYField, Role::kEditField, "XY"},
    {kStartHeadingsDialog, kHeadingXZDownButton, Role::kButton, "XZ down"},
    {kStartHeadingsDialog, kHeadingXZUpButton, Role::kButton, "XZ up"},
    {kStartHeadingsDialog, kHeadingYZDownButton, Role::kButton, "YZ down"},
    {kStartHeadingsDialog, kHeadingXYDownButton, Role::kButton, "XY down"},
    {kStartHeadingsDialog, kHeadingYZUpButton, Role::kButton, "YZ up"},
    {kStartHeadingsDialog, kHeadingXYUpButton, Role::kButton, "XY up"},
    {kStepWindow, kStepZField, Role::kShownText, "z"},
    {kStepWindow, kStepSymbolField, Role::kShownText, "symbol"},
    {kStepWindow, kStepYField, Role::kShownText, "y"},
    {kStepWindow, kStepXField, Role::kShownText, "x"},
    {kStepWindow, kStepHeadingXZField, Role::kShownText, "heading XZ"},
    {kStepWindow, kStepHeadingYZField, Role::kShownText, "heading YZ"},
    {kStepWindow, kStepHeadingXYField, Role::kShownText, "heading XY"},
    {kStepWindow, kStepLevelField, Role::kShownText, "level"},
    {kStepLengthDialog, 1, Role::kButton, "OK"},
    {kStepLengthDialog, 2, Role::kButton, "cancel"},
    {kStepLengthDialog, kStepLengthField, Role::kEditField, "step length"},
    {kStepLengthDialog, kStepLengthDownButton, Role::kButton, "down"},
    {kStepLengthDialog, kStepLengthUpButton, Role::kButton, "up"},
    {kSaveLevelDialog, kSaveLevelOkButton, Role::kButton, "OK"},
    {kSaveLevelDialog, kSaveLevelField, Role::kEditField, "level"},
    {kSaveLevelDialog, kSaveLevelDownButton, Role::kButton, "down"},
    {kSaveLevelDialog, kSaveLevelUpButton, Role::kButton, "up"},
    {kGetFileDialog, 1, Role::kButton, "open"},
    {kGetFileDialog, 2, Role::kButton, "cancel"},
    {kGetFileDialog, 3, Role::kArea, "file list"},
    {kGetFileDialog, 4, Role::kShownText, "directory"},
    {kPutFileDialog, 1, Role::kButton, "save"},
    {kPutFileDialog, 2, Role::kButton, "cancel"},
    {kPutFileDialog, 3, Role::kArea, "file list"},
    {kPutFileDialog, 4, Role::kShownText, "directory"},
    {kPutFileDialog, 5, Role::kEditField, "file name"},
};

// An edit field must be kind 2 exactly and a framed text kind 3, while a shown text may be any of
// the kinds 0 to 3. A text that the program only displays thus passes as a field too, but a field
// to type into cannot be swapped for a framed text.
bool HasRole(int16_t kind, Role role) {
  switch (role) {
    case Role::kButton:
      return IsButton(kind);
    case Role::kEditField:
      return kind == 2;
    case Role::kFramedText:
      return kind == 3;
    case Role::kCheckBox:
      return IsCheckBox(kind);
    case Role::kShownText:
      return ShowsText(kind);
    case Role::kArea:
      return kind == 1 || kind == 12;  // draws nothing over the list
    case Role::kHidden:
      return kind == 12;
  }
  // Each Role has its case above and returns there; this line only gives the function a value on
  // every path.
  return false;
}

// Characters that must be typeable in an edit field (the edit font is wider).
struct FieldNeed {
  int16_t dialog;
  int item;
  int characters;
  const char* what;
};
// Each row turns into a minimum width of 8 px per character plus the 2 px inset. Five characters
// need a width of 42, and the 64 characters of the rule string need 514. Where a row gives a
// sample such as "-10000", the count is that sample's length.
constexpr FieldNeed kFieldNeeds[] = {
    {603, 5, 5, "level"},
    {603, 10, 10, "turn angle"},
    {403, 4, 12, "preference text"},
    {605, 3, 64, "rule string"},
    {606, 3, 9, "10000.000"},
    {607, 3, 9, "angle"},
    {607, 4, 9, "angle"},
    {607, 5, 9, "angle"},
    {607, 13, 9, "angle step"},
    {608, 3, 9, "zoom"},
    {608, 7, 9, "zoom step"},
    {609, 3, 6, "-10000"},
    {609, 6, 6, "-10000"},
    {609, 10, 6, "-10000"},
    {610, 3, 3, "360"},
    {610, 4, 3, "360"},
    {610, 5, 3, "360"},
    {612, 3, 9, "10000.000"},
    {613, 2, 5, "10000"},
    {999, 5, 12, "8.3 file name"},
};

// Texts that the program puts into items; each must show whole.
struct ShownText {
  int16_t dialog;
  int item;
  const char* text;
};
// An item may be listed with several texts, and the one that needs the most lines decides its
// size. The long path has 78 characters and no blank, so it is cut at the capacity: in a box that
// takes 40 characters a line it needs 2 lines, or 28 px.
constexpr ShownText kShownTexts[] = {
    {603, 2, "D--D--D"},
    {603, 5, "10000"},
    {603, 10, "360"},
    {604, 3, "Out of Memory  --  Try closing some windows and give more memory to the application"},
    {604, 3, "Volume Error -- Disk may have been taken out of the drive"},
    {604, 3, "File not found Error"},
    {604, 3, "Cannot save preferences file"},
    {604, 3, "Cannot find preferences file"},
    {604, 3, "Error: Help File not found"},
    {604, 3, "Cannot save file"},
    {604, 3, "Cannot open file"},
    {604, 3, "Unknown Error number"},
    {604, 3, "The name is too long: a file name has at most 79 characters"},
    {604, 3, "A file name cannot hold a line end or another control character"},
    {605, 4, "Enter the Initial string"},
    {605, 4, "Enter the d generator string"},
    {605, 4, "Enter the D generator string"},
    {605, 4, "Enter the T generator string"},
    {605, 3, "D+D--D+D"},
    {606, 4, "Enter the divisor"},
    {606, 4, "Enter the divisor #2"},
    {606, 4, "Enter the divisor #3"},
    {606, 3, "10000.000"},
    {607, 3, "360.000"},
    {608, 3, "7000.000"},
    {609, 3, "-10000"},
    {611, 5, "-32768"},
    {611, 10, " D"},
    {611, 12, "-32768"},
    {611, 13, "-32768"},
    {611, 14, "360"},
    {611, 15, "360"},
    {611, 16, "360"},
    {611, 20, "10000"},
    {612, 3, "10000.000"},
    {613, 2, "10000"},
    // a long path without blanks
    {998, 4, "/home/someone/drawings/lindenmayer/plants/and/curves/of/every/kind/kept/here/x"},
    {999, 4, "/home/someone/drawings/lindenmayer/plants/and/curves/of/every/kind/kept/here/x"},
};

// Menus with their item counts, in menu-bar order.
struct MenuNeed {
  int16_t id;
  // Item numbers start at 1, so the number of a menu's last item is also its item count.
  int items;
};
// The counts are written as the constant of the last item, so an item appended to a menu needs its
// new constant put here. The order matters as well: the menu bar entries are compared by position,
// and the title positions are added up from left to right.
constexpr MenuNeed kMenuNeeds[] = {{kAppleMenu, kHelpItem},       {kFileMenu, kQuitItem},
                                   {kEditMenu, kPreferencesItem}, {kGeneratorMenu, kTGeneratorItem},
                                   {kDivisorMenu, kDivisor3Item}, {kSizeMenu, kSize640x400Item},
                                   {kOptionsMenu, kControlsInFrontItem}, {kViewMenu, kHideAxesItem}};

// The layout model the checks below rest on, against known layouts.
TEST(XResourceLayoutModel, WrapsAndCentresLikeTheToolkit) {
  // This test needs no resource file. It pins the results of WrappedLineCount and
  // ButtonLabelProblem by hand-worked cases, because the fit tests further down mean nothing if
  // those two are off.
  const struct {
    const char* text;
    int width;
    int lines;
  } kWraps[] = {
      {"Please Wait...", 89, 1},                               // 14 characters, capacity 14
      {"abc def ghi", 36, 3},                                  // 'abc', ' def', ' ghi'
      {"abcdefghij", 30, 2},                                   // no blank: pieces of the capacity
      {"a\nb", 60, 2},           {"", 30, 0}, {"x", 5, 1000},  // no room for a single character
  };
  for (const auto& wrap : kWraps)
    EXPECT_EQ(WrappedLineCount(wrap.text, wrap.width), wrap.lines) << wrap.text;

  // The rectangles read top, left, bottom, right, so {0, 0, 18, 20} is 20 wide and 18 high. There
  // "+" starts at 10 - 6 = 4 across and 9 - 6 = 3 down and ends at row 15, inside the button.
  // "Cancel" takes 36 px and has 30.
  const struct {
    const char* label;
    Rectangle rect;
    bool fits;
  } kButtons[] = {
      {"+", {0, 0, 18, 20}, true},
      {"OK", {0, 0, 22, 80}, true},
      {"Cancel", {0, 0, 22, 30}, false},  // wider than the button
      {"Draw", {0, 0, 10, 80}, false},    // lower than a line
  };
  for (const auto& button : kButtons) {
    DialogItem item{};
    item.kind = kPushButton;
    item.rect = button.rect;
    std::strcpy(item.text, button.label);
    EXPECT_EQ(ButtonLabelProblem(item).empty(), button.fits) << button.label;
  }
}

TEST_F(XResourceTest, EveryDialogTheProgramLooksUpIsThereWithEnoughItems) {
  for (const DialogNeed& need : kDialogNeeds) {
    SCOPED_TRACE(std::to_string(need.id) + " " + need.role);
    const DlogRecord* dialog = Dialog(need.id);
    // An assertion, not an expectation, because the next line follows the pointer. It ends the
    // whole test, so dialogs after the first missing one are not reported in that run.
    ASSERT_NE(dialog, nullptr);
    const ItemList* list = Items(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->count, need.minimumItems);
    // The count stored with the list and the length of the chain are separate data. Code that
    // trusts the count would run off the end, or miss items, if they disagreed.
    EXPECT_EQ(static_cast<int>(AllItems(list).size()), list->count);
  }
  ASSERT_NE(Dialog(kControlWindow), nullptr);
  // The table only asks for at least 23 items; for the control window the number has to be exact.
  EXPECT_EQ(Items(Dialog(kControlWindow))->count, 23);
}

TEST_F(XResourceTest, ItemsHaveTheKindsTheirRolesNeed) {
  for (const ItemNeed& need : kItemNeeds) {
    SCOPED_TRACE(std::to_string(need.dialog) + " item " + std::to_string(need.item) + " " +
                 need.what);
    const DialogItem* item = Item(need.dialog, need.item);
    // A null here means that the dialog, its list or the item is absent; the trace names which
    // entry was asked for.
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(HasRole(item->kind, need.role)) << "kind " << item->kind;
  }
}

TEST_F(XResourceTest, NoResourceNumberIsGivenTwice) {
  // Numbers are compared within one resource type only, so a dialog and a window may share a
  // number. A multiset keeps the repeated ones, which a set would drop.
  std::map<std::string, std::multiset<int>> numbers;
  for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next)
    numbers["DLOG"].insert(d->number);
  for (const ItemList* l = resources.headDITL; l != nullptr; l = l->next)
    numbers["DITL"].insert(l->id);
  for (const Window* w = resources.headWindow; w != nullptr; w = w->next)
    numbers["WIND"].insert(w->number);
  for (const Menu* m = resources.headMenu; m != nullptr; m = m->next)
    numbers["MENU"].insert(m->menuId);
  for (const Picture* p = resources.headPicture; p != nullptr; p = p->next)
    numbers["PICT"].insert(p->number);
  // The finders stop at the first match, so a second resource with the same number could never be
  // reached. A number given twice is visited, and reported, once for each copy.
  for (const auto& [type, set] : numbers) {
    for (int n : set)
      EXPECT_EQ(set.count(n), 1u) << type << " " << n << " is shadowed by an earlier one";
  }
  // The other half of the dialog check: a dialog in the file that has no row in kDialogNeeds makes
  // the two sizes differ.
  EXPECT_EQ(numbers["DLOG"].size(), std::size(kDialogNeeds));
}

TEST_F(XResourceTest, DrawingWindowStartsAt400By400) {
  const Window* w = FindWindow(kDrawingWindowNumber);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Width(w->bounds), 400);
  EXPECT_EQ(Height(w->bounds), 400);
  EXPECT_STREQ(w->title, "default.ls");
}

// The tools draw in a window built from these numbers, not from the file:
// the file must place WIND 601 where they do.
TEST_F(XResourceTest, DrawingWindowIsWhereTheToolsDrawIt) {
  const Window* w = FindWindow(kDrawingWindowNumber);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->kind, kDrawingWindowKind);
  // The four edges are compared one at a time so that a failure tells which edge moved.
  EXPECT_EQ(w->bounds.top, kDrawingWindowBounds.top);
  EXPECT_EQ(w->bounds.left, kDrawingWindowBounds.left);
  EXPECT_EQ(w->bounds.bottom, kDrawingWindowBounds.bottom);
  EXPECT_EQ(w->bounds.right, kDrawingWindowBounds.right);
}

TEST_F(XResourceTest, EveryWindowAndDialogFitsTheScreenBelowTheMenuBar) {
  std::vector<std::pair<std::string, Box>> areas;
  for (const Window* w = resources.headWindow; w != nullptr; w = w->next)
    areas.push_back({"WIND " + std::to_string(w->number), WindowArea(w->bounds, w->kind)});
  // Dialogs are measured where they will stand when open. For a centred one with a title bar this
  // limits the height: 408 gives top 36 and a bar from row 21, just below the menu bar, while 409
  // gives top 35 and a bar that touches row 20.
  for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next)
    areas.push_back({"DLOG " + std::to_string(d->number), WindowArea(ShownBounds(d), d->kind)});
  for (const auto& [name, area] : areas) {
    SCOPED_TRACE(name + " " + Describe(area));
    // The comparisons follow from inclusive pixels: row 20 still belongs to the menu bar, and the
    // last column and row of the screen are 639 and 479.
    EXPECT_GT(area.top, kMenuBarBottom);
    EXPECT_GE(area.left, 0);
    EXPECT_LT(area.right, kScreenWidth);
    EXPECT_LT(area.bottom, kScreenHeight);
    EXPECT_LT(area.left, area.right);
    EXPECT_LT(area.top, area.bottom);
  }
}

TEST_F(XResourceTest, WindowsShownTogetherDoNotOverlap) {
  const Window* drawing = FindWindow(kDrawingWindowNumber);
  const DlogRecord* control = Dialog(kControlWindow);
  const DlogRecord* step = Dialog(kStepWindow);
  ASSERT_NE(drawing, nullptr);
  ASSERT_NE(control, nullptr);
  ASSERT_NE(step, nullptr);
  // The drawing window keeps its top-left corner for the sizes of the size
  // menu; the widest (640 x 400) cannot stand beside anything.
  const struct {
    int width;
    int height;
  } kSizes[] = {{320, 200}, {320, 320}, {400, 400}};
  // Both stay on the screen together with the drawing window, so they are taken at the position in
  // the file and not centred. Their relation does not depend on the drawing size and is checked
  // once, ahead of the loop.
  Box controlArea = WindowArea(control->bounds, control->kind);
  Box stepArea = WindowArea(step->bounds, step->kind);
  EXPECT_FALSE(Overlap(controlArea, stepArea))
      << Describe(controlArea) << " and " << Describe(stepArea);
  for (const auto& size : kSizes) {
    // A copy is resized, so the loaded window keeps its bounds for the next size. Only right and
    // bottom change, which lets the window grow away from its fixed corner.
    Rectangle bounds = drawing->bounds;
    bounds.right = static_cast<int16_t>(bounds.left + size.width);
    bounds.bottom = static_cast<int16_t>(bounds.top + size.height);
    Box drawingArea = WindowArea(bounds, drawing->kind);
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    EXPECT_FALSE(Overlap(drawingArea, controlArea))
        << Describe(drawingArea) << " and " << Describe(controlArea);
    EXPECT_FALSE(Overlap(drawingArea, stepArea))
        << Describe(drawingArea) << " and " << Describe(stepArea);
  }
}

TEST_F(XResourceTest, TitlesFitTheirTitleBars) {
  for (const Window* w = resources.headWindow; w != nullptr; w = w->next)
    EXPECT_LE(static_cast<int>(std::strlen(w->title)) * kCharWidth, Width(w->bounds)) << w->number;
  for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    // Without a title bar the title is not drawn, so its length does not matter. Elsewhere each
    // character takes 6 px: a title of 10 needs a width of 60.
    if (!HasTitleBar(d->kind)) continue;
    EXPECT_LE(static_cast<int>(std::strlen(d->title)) * kCharWidth, Width(d->bounds)) << d->number;
  }
}

TEST_F(XResourceTest, EveryItemLiesInsideItsDialogAndNoTwoOverlap) {
  for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    const ItemList* list = Items(d);
    ASSERT_NE(list, nullptr) << d->number;
    std::vector<const DialogItem*> items = AllItems(list);
    for (size_t i = 0; i < items.size(); ++i) {
      // Item rectangles are relative to the dialog's own corner, so they are held against its
      // width and height, not against screen positions.
      const Rectangle& r = items[i]->rect;
      SCOPED_TRACE(std::to_string(d->number) + " item " + std::to_string(i + 1));
      EXPECT_GE(r.left, 0);
      EXPECT_GE(r.top, 0);
      EXPECT_LE(r.left, r.right);
      EXPECT_LE(r.top, r.bottom);
      EXPECT_LE(r.right, Width(d->bounds));
      EXPECT_LE(r.bottom, Height(d->bounds));
      // Even a rectangle of size 0 covers one pixel when its edges are inclusive, so several
      // placeholders at the same corner would count as overlapping each other. They are left out
      // on both sides of the comparison.
      if (Width(r) == 0 && Height(r) == 0) continue;  // a placeholder item
      Box a{r.left, r.top, r.right, r.bottom};
      // Starting after i looks at each pair once and never compares an item with itself.
      for (size_t j = i + 1; j < items.size(); ++j) {
        const Rectangle& s = items[j]->rect;
        if (Width(s) == 0 && Height(s) == 0) continue;
        EXPECT_FALSE(Overlap(a, Box{s.left, s.top, s.right, s.bottom}))
            << "overlaps item " << j + 1;
      }
    }
  }
}

TEST_F(XResourceTest, DefaultButtonOutlineStaysInsideAndClearOfOtherItems) {
  for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    if (d->number == kStepWindow) continue;  // shown without an outline
    std::vector<const DialogItem*> items = AllItems(Items(d));
    // The default button is the first item, so a dialog without items has no outline to check.
    if (items.empty()) continue;
    const Rectangle& r = items[0]->rect;
    // The outline grows by 3 px on all sides: a button from 10 to 70 gets an outline from 7 to 73.
    // A button placed less than 3 px from the dialog's edge fails below even though the button
    // itself lies inside.
    Box outline{r.left - kDefaultOutline, r.top - kDefaultOutline, r.right + kDefaultOutline,
                r.bottom + kDefaultOutline};
    SCOPED_TRACE(std::to_string(d->number) + " outline " + Describe(outline));
    EXPECT_TRUE(IsButton(items[0]->kind));
    EXPECT_GE(outline.left, 0);
    EXPECT_GE(outline.top, 0);
    // Stricter than the rule for the items themselves, which may reach the edge; the outline has
    // to stay at least one pixel short of it.
    EXPECT_LT(outline.right, Width(d->bounds));
    EXPECT_LT(outline.bottom, Height(d->bounds));
    for (size_t j = 1; j < items.size(); ++j) {
      const Rectangle& s = items[j]->rect;
      if (Width(s) == 0 && Height(s) == 0) continue;
      EXPECT_FALSE(Overlap(outline, Box{s.left, s.top, s.right, s.bottom})) << "item " << j + 1;
    }
  }
}

TEST_F(XResourceTest, HelpTextBoxAreaIsFree) {
  // This area is given here as plain numbers, relative to the dialog, because it is not one of the
  // dialog's items and the test for overlapping items cannot see it. With inclusive edges the
  // dialog needs a width of at least 492 and a height of at least 261.
  const Box kHelpTextBox{150, 4, 491, 260};
  const DlogRecord* help = Dialog(402);
  ASSERT_NE(help, nullptr);
  EXPECT_LT(kHelpTextBox.right, Width(help->bounds));
  EXPECT_LT(kHelpTextBox.bottom, Height(help->bounds));
  std::vector<const DialogItem*> items = AllItems(Items(help));
  for (size_t i = 0; i < items.size(); ++i) {
    const Rectangle& r = items[i]->rect;
    EXPECT_FALSE(Overlap(kHelpTextBox, Box{r.left, r.top, r.right, r.bottom})) << "item " << i + 1;
  }
}

TEST_F(XResourceTest, ListAreasHoldAScrollBarAndReadableRows) {
  const struct {
    int16_t dialog;
    int item;
    int characters;  // widest row text to show whole
  } kLists[] = {{402, 2, 18}, {998, 3, 18}, {999, 3, 18}};
  for (const auto& list : kLists) {
    const DialogItem* item = Item(list.dialog, list.item);
    ASSERT_NE(item, nullptr);
    SCOPED_TRACE(std::to_string(list.dialog) + " item " + std::to_string(list.item));
    int viewLeft = item->rect.left;
    // The scroll bar takes the right 15 px of the item, and the row text starts 4 px in from the
    // left. For 18 characters the item must be at least 108 + 4 + 15 = 127 px wide.
    int viewRight = item->rect.right - kScrollBarWidth;
    EXPECT_GE((viewRight - viewLeft - kListTextInset) / kCharWidth, list.characters);
    // Up and down arrows, a track and a thumb stacked in the bar.
    EXPECT_GE(Height(item->rect), 4 * kScrollBarWidth);
    // Rows are 12 px high here, without the extra spacing of wrapped text, so eight of them need
    // 96 px.
    EXPECT_GE(Height(item->rect) / kLineHeight, 8) << "visible rows";
  }
}

TEST_F(XResourceTest, EditFieldsHoldWhatIsTypedIntoThem) {
  for (const FieldNeed& need : kFieldNeeds) {
    const DialogItem* item = Item(need.dialog, need.item);
    ASSERT_NE(item, nullptr);
    // The division keeps whole characters only: a field of width 82 holds 10 characters after the
    // inset, and one of width 81 holds 9.
    EXPECT_GE((Width(item->rect) - kFieldInset) / kEditCharWidth, need.characters)
        << need.dialog << " item " << need.item << " " << need.what;
  }
}

TEST_F(XResourceTest, TextsTheProgramShowsFitTheirItems) {
  // With the inset taken off the top as well, an item has to be 16 px high to show a single line
  // of 14.
  for (const ShownText& shown : kShownTexts) {
    const DialogItem* item = Item(shown.dialog, shown.item);
    ASSERT_NE(item, nullptr);
    // Replaced texts are drawn 2 px in from the item's corner.
    EXPECT_EQ(TextFitProblem(shown.text, Shrunk(item->rect, kFieldInset, kFieldInset)), "")
        << shown.dialog << " item " << shown.item;
  }
}

TEST_F(XResourceTest, EveryLabelFitsItsItem) {
  for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    std::vector<const DialogItem*> items = AllItems(Items(d));
    for (size_t i = 0; i < items.size(); ++i) {
      const DialogItem& item = *items[i];
      SCOPED_TRACE(std::to_string(d->number) + " item " + std::to_string(i + 1) + " '" + item.text +
                   "'");
      // The order of the branches matters. Fields also answer to ShowsText, so they must be caught
      // first to have the inset taken off. Pictures and the other kinds fall through unchecked, as
      // a picture item's text is a number and not a label.
      if (IsButton(item.kind)) {
        EXPECT_NE(item.text[0], '\0') << "a button without a label";
        EXPECT_EQ(ButtonLabelProblem(item), "");
      } else if (IsCheckBox(item.kind) || IsRadioButton(item.kind)) {
        EXPECT_GE(Height(item.rect), 10) << "the box is 10 px high";
        // The label begins 15 px in, to the right of the box. Twelve characters therefore need a
        // width of 87, and a label that is not empty needs 14 px of height, more than the box
        // itself.
        EXPECT_EQ(TextFitProblem(item.text, Shrunk(item.rect, 0, 15)), "");
      } else if (IsField(item.kind)) {
        EXPECT_EQ(TextFitProblem(item.text, Shrunk(item.rect, kFieldInset, kFieldInset)), "");
      } else if (ShowsText(item.kind)) {
        EXPECT_EQ(TextFitProblem(item.text, item.rect), "");
      }
    }
  }
}

TEST_F(XResourceTest, PictureItemsNamePicturesThatTileTheirRectangles) {
  for (const DlogRecord* d = resources.headDialog; d != nullptr; d = d->next) {
    std::vector<const DialogItem*> items = AllItems(Items(d));
    for (size_t i = 0; i < items.size(); ++i) {
      if (!IsPicture(items[i]->kind)) continue;
      SCOPED_TRACE(std::to_string(d->number) + " item " + std::to_string(i + 1));
      // A picture item carries the picture's number as decimal digits in its text. Text that is no
      // number becomes 0 and is then looked up as picture 0.
      const Picture* picture = FindPicture(static_cast<int16_t>(std::atoi(items[i]->text)));
      ASSERT_NE(picture, nullptr) << items[i]->text;
      const Rectangle& r = items[i]->rect;
      // Frames start at 0, 0, which the colour code test checks, so right and bottom are the
      // numbers of columns and rows.
      int w = picture->frame.right;
      int h = picture->frame.bottom;
      // The item's inclusive rectangle has one more pixel than Width says, so a width of 18
      // matches a picture of 19 columns. One matching direction is enough.
      bool unscaled = Width(r) + 1 == w || Height(r) + 1 == h;
      // Scaled pictures look even only with whole cells of one size.
      bool evenlyScaled = Width(r) % w == 0 && Height(r) % h == 0 && Width(r) / w == Height(r) / h;
      EXPECT_TRUE(unscaled || evenlyScaled) << Width(r) << " x " << Height(r);
    }
  }
}

TEST_F(XResourceTest, PicturesUseOnlyColourCodes) {
  // Without a picture the loop would check nothing and the test would pass.
  ASSERT_NE(resources.headPicture, nullptr);
  const std::string kCodes = "0123459";
  for (const Picture* p = resources.headPicture; p != nullptr; p = p->next) {
    EXPECT_EQ(p->frame.top, 0) << p->number;
    EXPECT_EQ(p->frame.left, 0) << p->number;
    for (int y = 0; y < p->frame.bottom; ++y) {
      for (int x = 0; x < p->frame.right; ++x) {
        // The grid is stored column by column, with a fixed step of kPictureSide from one column
        // to the next whatever the picture's own height. Swapping x and y here would read the
        // picture turned on its side.
        char c = p->grid[x * kPictureSide + y];
        EXPECT_NE(kCodes.find(c), std::string::npos)
            << p->number << " row " << y << " column " << x << " holds '" << c << "'";
      }
    }
  }
}

TEST_F(XResourceTest, AppleTitlePictureFillsItsBoxInTheMenuBar) {
  const Picture* apple = FindPicture(999);
  ASSERT_NE(apple, nullptr);
  // The bar draws it into (8, 1)-(26, 19): 19 pixels each way.
  constexpr int kSpan = 18;
  int w = apple->frame.right;
  int h = apple->frame.bottom;
  // The picture either has 19 cells in one direction or divides 18 evenly in both. Together with
  // the lower bounds below, the even divisors that remain are 9 and 18.
  EXPECT_TRUE(w == kSpan + 1 || h == kSpan + 1 || (kSpan % w == 0 && kSpan % h == 0))
      << w << " x " << h;
  EXPECT_GT(w, 8);
  EXPECT_GT(h, 8);
}

TEST_F(XResourceTest, MenuBarHoldsTheEightMenusInOrder) {
  for (size_t i = 0; i < std::size(kMenuNeeds); ++i)
    EXPECT_EQ(resources.menuBarIDs[i], kMenuNeeds[i].id) << "entry " << i;
  // A zero ends the list of menus, so this also rules out a ninth one.
  EXPECT_EQ(resources.menuBarIDs[std::size(kMenuNeeds)], 0);
}

TEST_F(XResourceTest, MenusHaveTheirItemCountsAndFitTheScreen) {
  // The running left edge of the titles; each menu begins where the one before it ended.
  int x = 0;
  for (const MenuNeed& need : kMenuNeeds) {
    const Menu* menu = FindMenu(need.id);
    ASSERT_NE(menu, nullptr) << need.id;
    SCOPED_TRACE(std::to_string(need.id) + " " + menu->title);
    // The stored count is checked here and the length of the chain after the walk, since either
    // could be wrong alone.
    EXPECT_EQ(menu->itemCount, need.items);
    int counted = 0;
    size_t longest = 0;
    for (const MenuItem* item = menu->items; item != nullptr; item = item->next) {
      ++counted;
      longest = std::max(longest, std::strlen(item->text));
    }
    EXPECT_EQ(counted, need.items);
    // The bar's layout: title box, its text box, and the pull-down below it.
    int titleLength = static_cast<int>(std::strlen(menu->title));
    int titleLeft = x;
    // A title box is its text plus 15 px. "Apple" as the first title spans 0 to 45; its text
    // starts 4 px in, which leaves room for 41 / 6 = 6 characters, one more than it needs.
    int titleRight = x + titleLength * kCharWidth + 15;
    x = titleRight;
    EXPECT_LE(titleLength, (titleRight - (titleLeft + 4)) / kCharWidth);
    int pullDownLeft = titleLeft + 4;
    // The pull-down is as wide as its longest item plus 25 px. A first menu whose longest item has
    // 14 characters would reach from 4 to 113.
    int pullDownRight = pullDownLeft + static_cast<int>(longest) * kCharWidth + 25;
    // The bottom edge comes from the loaded menu and must follow from the item count: four items
    // give 20 + 4 * 14 = 76.
    EXPECT_EQ(menu->pullDown.bottom, kMenuBarBottom + need.items * kLineSpacing);
    EXPECT_LT(pullDownRight, kScreenWidth);
    EXPECT_LT(menu->pullDown.bottom, kScreenHeight);
  }
  EXPECT_STREQ(FindMenu(kAppleMenu)->title, "Apple");
  // After the loop x is the right edge of the last title.
  EXPECT_LE(x, kBusyIndicatorLeft) << "titles run into the busy indicator";
}

// Every menu item the program names is the item the file has there.
TEST_F(XResourceTest, NamedMenuItemsAreTheFilesItems) {
  const struct {
    int16_t menu;
    int16_t item;
    const char* text;  // how the item's text begins, after its blank
  } kNamed[] = {
      {kAppleMenu, kAboutItem, "About"},
      {kAppleMenu, kHelpItem, "Help"},
      {kFileMenu, kOpenItem, "Open"},
      {kFileMenu, kSaveItem, "Save"},
      {kFileMenu, kSaveAsItem, "Save As"},
      {kFileMenu, kExportItem, "Export"},
      {kFileMenu, kQuitItem, "Quit"},
      {kEditMenu, kUndoItem, "Undo (Ctrl Z)"},
      {kEditMenu, kRedoItem, "Redo (Ctrl Y)"},
      {kEditMenu, kCutItem, "Cut"},
      {kEditMenu, kCopyItem, "Copy (Ctrl C)"},
      {kEditMenu, kPasteItem, "Paste (Ctrl V)"},
      {kEditMenu, kEditDividerItem, "---"},
      {kEditMenu, kPreferencesItem, "Preferences"},
      {kGeneratorMenu, kLowerDGeneratorItem, "d Generator"},
      {kGeneratorMenu, kTGeneratorItem, "T Generator"},
      {kDivisorMenu, kDivisor1Item, "Divisor..."},
      {kDivisorMenu, kDivisor2Item, "Divisor #2"},
      {kDivisorMenu, kDivisor3Item, "Divisor #3"},
      {kSizeMenu, kSize320x200Item, "320 x 200"},
      {kSizeMenu, kSize320x320Item, "320 x 320"},
      {kSizeMenu, kSize400x400Item, "400 x 400"},
      {kSizeMenu, kSize640x400Item, "640 x 400"},
      {kOptionsMenu, kStartHeadingsItem, "Start Headings"},
      {kOptionsMenu, kStepLengthItem, "Step Length"},
      {kOptionsMenu, kStartPositionItem, "Start Position"},
      {kOptionsMenu, kAutoRepeatItem, "Auto Repeat"},
      {kOptionsMenu, kAutoRedrawItem, "Auto Redraw"},
      {kOptionsMenu, kStepModeItem, "Step Mode"},
      {kOptionsMenu, kControlsInFrontItem, "Controls in Front (Alt C)"},
      {kViewMenu, kFrontViewItem, "Front View"},
      {kViewMenu, kSideViewItem, "Side View"},
      {kViewMenu, kTopViewItem, "Top View"},
      {kViewMenu, kViewAnglesItem, "View Angles"},
      {kViewMenu, kZoomItem, "Zoom"},
      {kViewMenu, kHideStartMarkerItem, "Hide Start Marker"},
      {kViewMenu, kHideAxesItem, "Hide Axes"},
  };
  // Two constants name the same window, and this stops the build if they drift apart.
  static_assert(kDrawingWindow == kDrawingWindowNumber, "one number for WIND 601");
  for (const auto& named : kNamed) {
    const Menu* menu = FindMenu(named.menu);
    ASSERT_NE(menu, nullptr) << named.menu;
    const MenuItem* item = menu->items;
    // The walk starts at item 1 and stops early at the end of the chain, so a number past the end
    // gives null and is caught by the assertion.
    for (int number = 1; number < named.item && item != nullptr; ++number)
      item = item->next;
    ASSERT_NE(item, nullptr) << named.menu << " item " << named.item;
    std::string text = item->text;
    // Item texts start with a blank, which is removed before comparing. A text of blanks alone
    // becomes empty and then fails the comparison.
    text.erase(0, text.find_first_not_of(' '));
    // Only the beginning is compared, so dots or a key name after it do not matter. "Save" would
    // match a "Save As" item too, but exchanging the two is still caught, because the "Save As"
    // row does not match plain "Save".
    EXPECT_EQ(text.compare(0, std::strlen(named.text), named.text), 0)
        << named.menu << " item " << named.item << " is \"" << item->text << "\"";
  }
}

TEST_F(XResourceTest, CommandKeysAreTypeableUniqueAndShownInTheirItems) {
  // Remembers for each key the item that had it first, across all menus, since a command key
  // carries no menu with it.
  std::map<char, std::string> owners;
  for (const MenuNeed& need : kMenuNeeds) {
    const Menu* menu = FindMenu(need.id);
    ASSERT_NE(menu, nullptr);
    int number = 1;
    // The number is advanced in the loop header, so the continue for items without a key does not
    // upset the count.
    for (const MenuItem* item = menu->items; item != nullptr; item = item->next, ++number) {
      std::string where = std::to_string(need.id) + " item " + std::to_string(number);
      std::string text = item->text;
      char key = item->commandCharacter;
      size_t mark = text.find("(Alt ");
      // A blank as command character means that the item has no key, and then its text must not
      // promise one.
      if (key == ' ') {
        EXPECT_EQ(mark, std::string::npos) << where << " shows a key it does not have";
        continue;
      }
      // Alt with a letter key yields its capital; G is the main loop's draw key.
      EXPECT_TRUE(key >= 'A' && key <= 'Z') << where << " key '" << key << "'";
      EXPECT_NE(key, 'G') << where << " can never be reached: Alt+G draws";
      // The key's mark has to be the last seven characters of the text, "(Alt " with the letter
      // and the closing bracket. The size test keeps the unsigned subtraction from wrapping on
      // shorter texts, which are compared whole and fail.
      EXPECT_EQ(text.substr(text.size() >= 7 ? text.size() - 7 : 0),
                std::string("(Alt ") + key + ")")
          << where;
      // An emplace on a key already present changes nothing and returns the existing entry, so the
      // message can name the first owner.
      auto [it, fresh] = owners.emplace(key, where);
      EXPECT_TRUE(fresh) << where << " repeats the key of " << it->second;
    }
  }
  // Guards against a file whose keys were all lost in loading, for which the loop above would find
  // little to complain about.
  EXPECT_GT(owners.size(), 10u);
}

}  // namespace
