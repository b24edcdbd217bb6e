// The numbers the program knows its resources by in data/XResource: each
// menu with its items under it, the dialogs, and the items of the control
// window and the step window by what they do. The resource file's test
// checks the file against these names. The help viewer's dialog and the
// toolkit's file and colour dialogs carry their numbers with them
// (accessories/help_viewer.h, toolkit/dialogs/dialog_manager.h).
#pragma once

#include <cstdint>

// clang-format off

// ---- menus -----------------------------------------------------------------

inline constexpr int16_t kAppleMenu = 400;
inline constexpr int16_t   kAboutItem = 1;
inline constexpr int16_t   kHelpItem = 2;

inline constexpr int16_t kFileMenu = 401;
inline constexpr int16_t   kOpenItem = 1;
inline constexpr int16_t   kSaveItem = 2;
inline constexpr int16_t   kSaveAsItem = 3;
inline constexpr int16_t   kExportItem = 4;
inline constexpr int16_t   kQuitItem = 5;

inline constexpr int16_t kEditMenu = 402;
inline constexpr int16_t   kUndoItem = 1;             // Ctrl+Z
inline constexpr int16_t   kRedoItem = 2;             // Ctrl+Shift+Z and Ctrl+Y
inline constexpr int16_t   kCutItem = 3;              // never enabled: a document is not cut
inline constexpr int16_t   kCopyItem = 4;             // Ctrl+C: the document as its file text
inline constexpr int16_t   kPasteItem = 5;            // Ctrl+V: a document from the clipboard
inline constexpr int16_t   kEditDividerItem = 6;      // the line, never enabled
inline constexpr int16_t   kPreferencesItem = 7;

inline constexpr int16_t kGeneratorMenu = 403;
inline constexpr int16_t   kLowerDGeneratorItem = 1;  // d; items 1..7 edit rule slots 1..7
inline constexpr int16_t   kTGeneratorItem = 7;       // T

inline constexpr int16_t kDivisorMenu = 404;
inline constexpr int16_t   kDivisor1Item = 1;
inline constexpr int16_t   kDivisor2Item = 2;
inline constexpr int16_t   kDivisor3Item = 3;

inline constexpr int16_t kSizeMenu = 405;
inline constexpr int16_t   kSize320x200Item = 1;      // item - 1 is the window size index
inline constexpr int16_t   kSize320x320Item = 2;
inline constexpr int16_t   kSize400x400Item = 3;
inline constexpr int16_t   kSize640x400Item = 4;

inline constexpr int16_t kOptionsMenu = 406;
inline constexpr int16_t   kStartHeadingsItem = 1;
inline constexpr int16_t   kStepLengthItem = 2;
inline constexpr int16_t   kStartPositionItem = 3;
inline constexpr int16_t   kAutoRepeatItem = 4;
inline constexpr int16_t   kAutoRedrawItem = 5;
inline constexpr int16_t   kStepModeItem = 6;
inline constexpr int16_t   kControlsInFrontItem = 7;  // the control window over the drawing

inline constexpr int16_t kViewMenu = 407;
inline constexpr int16_t   kFrontViewItem = 1;
inline constexpr int16_t   kSideViewItem = 2;
inline constexpr int16_t   kTopViewItem = 3;
inline constexpr int16_t   kViewAnglesItem = 4;
inline constexpr int16_t   kZoomItem = 5;
inline constexpr int16_t   kHideStartMarkerItem = 6;
inline constexpr int16_t   kHideAxesItem = 7;

// ---- windows and dialogs ---------------------------------------------------

inline constexpr int16_t kDrawingWindow = 601;        // WIND
inline constexpr int16_t kAboutDialog = 401;
inline constexpr int16_t kPreferencesDialog = 403;
inline constexpr int16_t kYesNoDialog = 404;
inline constexpr int16_t kQuitDialog = 405;
inline constexpr int16_t kOpenQuestionDialog = 406;
inline constexpr int16_t kReplaceDialog = 407;     // Save As over an existing file
inline constexpr int16_t kStopDialog = 602;
inline constexpr int16_t kControlWindow = 603;
inline constexpr int16_t kAlertDialog = 604;
inline constexpr int16_t kStringDialog = 605;
inline constexpr int16_t kNumberDialog = 606;
inline constexpr int16_t kViewAnglesDialog = 607;
inline constexpr int16_t kZoomDialog = 608;
inline constexpr int16_t kStartPositionDialog = 609;
inline constexpr int16_t kStartHeadingsDialog = 610;
inline constexpr int16_t kStepWindow = 611;
inline constexpr int16_t kStepLengthDialog = 612;
inline constexpr int16_t kSaveLevelDialog = 613;

inline constexpr int16_t kReplaceQuestionItem = 3;  // dialog 407's text
inline constexpr int16_t kYesNoQuestionItem = 3;    // dialog 404's text
inline constexpr int16_t kAlertMessageItem = 3;     // dialog 604's message
inline constexpr int16_t kPutFilePromptItem = 6;    // the put-file dialog's prompt above the name
// The unsaved-changes questions (dialogs 405 and 406); Return counts as
// the first, Escape as the second.
inline constexpr int16_t kSaveChangesItem = 1;
inline constexpr int16_t kKeepChangesItem = 2;      // Cancel: the document stays
inline constexpr int16_t kDropChangesItem = 3;      // Don't Save

// ---- control window items (dialog 603) -------------------------------------

inline constexpr int16_t kDrawButton = 1;
inline constexpr int16_t kInitialStringBox = 2;       // a press edits the initial string
inline constexpr int16_t kLevelField = 5;
inline constexpr int16_t kLevelDownButton = 7;
inline constexpr int16_t kLevelUpButton = 8;
inline constexpr int16_t kTurnAngleDownButton = 9;
inline constexpr int16_t kTurnAngleField = 10;
inline constexpr int16_t kTurnAngleUpButton = 11;
inline constexpr int16_t kRotateViewLabel = 12;
inline constexpr int16_t kRotateRightButton = 13;     // >
inline constexpr int16_t kRotateLeftButton = 14;      // <
inline constexpr int16_t kRotateDownButton = 15;      // v
inline constexpr int16_t kRotateUpButton = 16;        // ^
inline constexpr int16_t kZoomLabel = 17;
inline constexpr int16_t kZoomInButton = 18;
inline constexpr int16_t kZoomOutButton = 19;
inline constexpr int16_t kRotateLeftDownButton = 20;  // <v
inline constexpr int16_t kRotateLeftUpButton = 21;    // <^
inline constexpr int16_t kRotateRightUpButton = 22;   // ^>
inline constexpr int16_t kRotateRightDownButton = 23; // v>
inline constexpr int16_t kLastControlItem = 23;

// ---- step window items (dialog 611) ----------------------------------------

inline constexpr int16_t kStepZField = 5;
inline constexpr int16_t kStepSymbolField = 10;
inline constexpr int16_t kStepYField = 12;
inline constexpr int16_t kStepXField = 13;
inline constexpr int16_t kStepHeadingXZField = 14;
inline constexpr int16_t kStepHeadingYZField = 15;
inline constexpr int16_t kStepHeadingXYField = 16;
inline constexpr int16_t kStepLevelField = 20;

// ---- the value and settings dialogs' items ---------------------------------
// Item 1 answers OK and item 2 Cancel in each, except the save-level question.

inline constexpr int16_t kEntryField = 3;             // string 605 and number 606 dialogs
inline constexpr int16_t kEntryPrompt = 4;

inline constexpr int16_t kViewAngleYField = 3;        // view angles 607
inline constexpr int16_t kViewAngleXField = 4;
inline constexpr int16_t kViewAngleZField = 5;
inline constexpr int16_t kViewAngleStepField = 13;
inline constexpr int16_t kFirstAngleDownButton = 15;  // 15..18 lower the fields in that order,
inline constexpr int16_t kFirstAngleUpButton = 19;    // 19..22 raise them

inline constexpr int16_t kZoomField = 3;              // zoom 608
inline constexpr int16_t kZoomStepField = 7;
inline constexpr int16_t kZoomDownButton = 9;
inline constexpr int16_t kZoomStepDownButton = 10;
inline constexpr int16_t kZoomUpButton = 11;
inline constexpr int16_t kZoomStepUpButton = 12;

inline constexpr int16_t kStartXField = 3;            // start position 609
inline constexpr int16_t kStartYField = 6;
inline constexpr int16_t kStartZField = 10;
inline constexpr int16_t kStartXDownButton = 12;
inline constexpr int16_t kStartYDownButton = 13;
inline constexpr int16_t kStartZDownButton = 14;
inline constexpr int16_t kStartXUpButton = 15;
inline constexpr int16_t kStartYUpButton = 16;
inline constexpr int16_t kStartZUpButton = 17;

inline constexpr int16_t kHeadingXZField = 3;         // start headings 610
inline constexpr int16_t kHeadingYZField = 4;
inline constexpr int16_t kHeadingXYField = 5;
inline constexpr int16_t kHeadingXZDownButton = 12;
inline constexpr int16_t kHeadingXZUpButton = 13;
inline constexpr int16_t kHeadingYZDownButton = 14;
inline constexpr int16_t kHeadingXYDownButton = 15;
inline constexpr int16_t kHeadingYZUpButton = 16;
inline constexpr int16_t kHeadingXYUpButton = 17;

inline constexpr int16_t kStepLengthField = 3;        // step length 612
inline constexpr int16_t kStepLengthDownButton = 5;
inline constexpr int16_t kStepLengthUpButton = 6;

inline constexpr int16_t kSaveLevelOkButton = 1;      // save level 613: no Cancel
inline constexpr int16_t kSaveLevelField = 2;
inline constexpr int16_t kSaveLevelDownButton = 3;
inline constexpr int16_t kSaveLevelUpButton = 4;

// clang-format on
