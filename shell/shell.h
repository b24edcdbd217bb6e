// The program's own state: the event record, the quit flag, the handles of
// the windows, menus and dialogs found at start-up, and the option flags
// that are not part of the document.
#pragma once

#include <cstdint>

#include "engine/document.h"
#include "toolkit/graphics/events.h"
#include "toolkit/graphics/raster.h"
#include "toolkit/windows/resources.h"

struct ShellState {
  uint8_t quitRequested;    // ends the main loop after the current turn
  uint8_t endedByAlert;     // an alert ended the program: its status is 1
  InputEvent theEvent;      // the one event record
  uint8_t autoRepeat;       // the turn-angle buttons repeat while held
  uint8_t controlsInFront;  // the control window stays over the drawing window (640 x 400)
  CursorRecord busyCursor;

  // WIND 601 is drawing.drawingWindow, the engine's.
  int16_t drawingWindowLeft;  // its left edge as the resource file places it
  DlogRecord* controlDialog;  // 603

  Menu* appleMenu;      // 400
  Menu* fileMenu;       // 401
  Menu* editMenu;       // 402
  Menu* generatorMenu;  // 403
  Menu* divisorMenu;    // 404
  Menu* sizeMenu;       // 405
  Menu* optionsMenu;    // 406
  Menu* viewMenu;       // 407

  DlogRecord* aboutDialog;          // 401
  DlogRecord* helpDialog;           // 402
  DlogRecord* preferencesDialog;    // 403
  DlogRecord* yesNoDialog;          // 404
  DlogRecord* quitDialog;           // 405
  DlogRecord* openDialog;           // 406, the same question before opening
  DlogRecord* replaceDialog;        // 407
  DlogRecord* stopDialog;           // 602
  DlogRecord* alertDialog;          // 604
  DlogRecord* stringDialog;         // 605
  DlogRecord* numberDialog;         // 606
  DlogRecord* viewAnglesDialog;     // 607
  DlogRecord* zoomDialog;           // 608
  DlogRecord* startPositionDialog;  // 609
  DlogRecord* startHeadingsDialog;  // 610
  DlogRecord* stepWindow;           // 611
  DlogRecord* stepLengthDialog;     // 612
  DlogRecord* saveLevelDialog;      // 613

  // The drawing window's content after the last drawing, put back when the
  // window has to be redrawn; empty (0 x 0) before the first drawing.
  SavedImage figureImage;
  // How far a long drawing is, shown in place of the busy text.
  struct DrawingProgress {
    uint64_t startMicros;  // when the drawing started
    uint64_t lastMicros;   // when the text was last drawn
    uint64_t startSteps;   // the interpreter's steps when it started
    uint64_t totalSteps;   // forecast of every level's steps together; 0: unknown
    int16_t percentShown;  // -1: the plain busy text is shown
    uint32_t delayMicros;  // a drawing shorter than this shows no progress
  } progress;
  char turnAngleText[kTurnAngleTextSize];  // FormatTurnAngle's result, overwritten by the next call
  // The angle the turn-angle field was last given and its text: while the
  // field holds that text, reading it gives that angle exactly, whatever
  // the text would read as.
  float shownTurnAngle;
  char shownTurnAngleText[kTurnAngleTextSize];
  // The document was opened from documentFileName or saved there; until
  // then Save asks for a name as Save As does.
  uint8_t documentInFile;

  // Save as: true when the document was saved. The file commands put the
  // real one here; until then tests put in a stand-in.
  bool (*saveDocumentAs)();
};

extern ShellState shell;

// Everything as at program start: no handles, no quit, no stand-ins.
void ResetShell();
